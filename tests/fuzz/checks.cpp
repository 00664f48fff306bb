#include "tests/fuzz/checks.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <system_error>

#include "platform/core/application.h"
#include "platform/core/exception.h"
#include "platform/graphics/picture_decoder.h"
#include "platform/headless/headless_backend.h"
#include "platform/posix/hive_store.h"
#include "platform/registry/hive_file.h"
#include "platform/widgets/description.h"
#include "platform/widgets/form.h"

namespace quorvel::fuzz {

namespace {

using namespace forms;

// A form of whatever class a description names, publishing every handler it binds with the
// type its event takes, so that the reader gets past them to everything else.
class TAnyForm : public TForm {
 public:
  TAnyForm(TComponent* owner, const TDescription& d) : TForm(owner), class_name_(d.class_name) {
    PublishHandlers(d);
  }
  const char* ClassName() const override { return class_name_.c_str(); }

 private:
  void PublishHandlers(const TDescription& d) {
    for (const auto& [property, value] : d.properties) {
      if (!property.starts_with("On") || !value.IsIdent()) continue;
      if (property == "OnMouseDown" || property == "OnMouseUp") {
        Publish(value.text, &TAnyForm::Pressed);
      } else if (property == "OnMouseMove") {
        Publish(value.text, &TAnyForm::Moved);
      } else {
        Publish(value.text, &TAnyForm::Notified);
      }
    }
    for (const TDescription& child : d.children) PublishHandlers(child);
  }
  void Notified(TObject*) {}
  void Pressed(TObject*, TMouseButton, TShiftState, int, int) {}
  void Moved(TObject*, TShiftState, int, int) {}

  std::string class_name_;
};

// A window description is either read whole or refused with EResourceError naming its fault.
std::string CheckDescription(std::string_view input) {
  THeadlessBackend display;
  TApplication app(display);
  try {
    TDescription d = ParseDescription(input, "fuzz.desc");
    auto form = std::make_unique<TAnyForm>(&app, d);
    form->ReadDescription(d, "fuzz.desc");
  } catch (const EResourceError&) {
  } catch (const std::exception& e) {
    return std::string("not a resource error: ") + e.what();
  }
  return "";
}

// What is read is written so that it reads back the same, and writing that again changes
// nothing.
std::string CheckHive(std::string_view input) {
  std::optional<THive> hive = ParseHive(input);
  if (!hive) return "";
  const std::string text = FormatHive(*hive);
  std::string error;
  std::optional<THive> again = ParseHive(text, &error);
  if (!again) return "the written hive does not read back (" + error + "):\n" + text;
  if (!(*again == *hive)) return "the written hive reads back otherwise:\n" + text;
  if (FormatHive(*again) != text) return "writing the hive again changes it:\n" + text;
  return "";
}

// A folder of the process's own, on a memory file system where there is one, named with the
// process's id, and removed with what it holds when the process ends.
class TScratchFolder {
 public:
  TScratchFolder() {
    path_ = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    path_ += "/quorvel-fuzz-" + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(path_.data())) std::abort();
  }
  ~TScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const std::string& StoreFolder() {
  static const TScratchFolder folder;
  return folder.Path();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A change to any file: one that reads takes it and keeps the rest; one that does not is set
// aside whole, and the change lands in a fresh file.
std::string CheckHiveStore(std::string_view input) {
  namespace fs = std::filesystem;
  const std::string path = StoreFolder() + "/registry.reg";
  for (const auto& entry : fs::directory_iterator(StoreFolder())) fs::remove(entry.path());
  std::ofstream(path, std::ios::binary) << input;

  const THivePath product = {"HKEY_CURRENT_USER", "Software", "Brevantis", "Quorvel"};
  const THiveValue top{"Top", REG_DWORD, {7, 0, 0, 0}};
  std::optional<THive> expected =
      input.size() <= kMaxHiveBytes ? ParseHive(input) : std::optional<THive>();
  const bool damaged = !expected;
  if (damaged) expected.emplace();
  expected->Create(product).SetValue(top);

  THiveStore store(path);
  store.Refresh();
  LONG result = store.Change([&](THive& hive) {
    hive.Create(product).SetValue(top);
    return ERROR_SUCCESS;
  });
  if (result == ERROR_NO_SYSTEM_RESOURCES && FormatHive(*expected).size() > kMaxHiveBytes) {
    return "";  // it would not fit the file
  }
  if (result != ERROR_SUCCESS) return "the change failed with " + std::to_string(result);
  std::optional<THive> stored = ParseHive(ReadFile(path));
  if (!stored) return "the file written does not read";
  if (!(*stored == *expected)) return "the file holds something else:\n" + FormatHive(*stored);
  if (!(store.Hive() == *expected)) return "memory holds something else";
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(StoreFolder())) {
    if (!entry.path().filename().string().starts_with("registry.reg.damaged-")) continue;
    ++aside;
    if (ReadFile(entry.path()) != input) return "the file set aside is not the input";
  }
  if (aside != (damaged ? 1 : 0)) return std::to_string(aside) + " files set aside";
  return "";
}

// A picture decodes to as many pixels as its size says, or is refused with a reason.
std::string CheckPicture(std::string_view input, std::string_view signature) {
  std::string bytes(input);
  if (bytes.size() < signature.size()) return "";
  bytes.replace(0, signature.size(), signature);  // so that every input reaches this decoder
  TPixels pixels;
  std::string error;
  auto span = std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  if (!DecodePicture(span, pixels, error)) {
    if (error.empty() || !pixels.argb.empty()) return "refused without a reason, or not empty";
    return "";
  }
  if (pixels.Empty() || pixels.argb.size() != size_t(pixels.width) * size_t(pixels.height)) {
    return "decoded " + std::to_string(pixels.argb.size()) + " pixels for " +
           std::to_string(pixels.width) + "x" + std::to_string(pixels.height);
  }
  return "";
}

std::string CheckBmp(std::string_view input) {
  return CheckPicture(input, "BM");
}

std::string CheckIco(std::string_view input) {
  return CheckPicture(input, std::string_view("\0\0\1\0", 4));
}

}  // namespace

TCheck FindCheck(std::string_view target) {
  if (target == "description") return CheckDescription;
  if (target == "hive") return CheckHive;
  if (target == "hive_store") return CheckHiveStore;
  if (target == "bmp") return CheckBmp;
  if (target == "ico") return CheckIco;
  return nullptr;
}

}  // namespace quorvel::fuzz
