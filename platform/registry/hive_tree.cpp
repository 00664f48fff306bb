// The hive's keys and values in memory.
#include <algorithm>
#include <iterator>

#include "platform/registry/hive_file.h"

namespace forms {

namespace {

constexpr std::string_view kCurrentUser = "HKEY_CURRENT_USER";

unsigned char FoldCase(char c) {
  return c >= 'A' && c <= 'Z' ? (unsigned char)(c - 'A' + 'a') : (unsigned char)c;
}

}  // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

bool TNoCaseLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return FoldCase(x) < FoldCase(y); });
}

THiveKey::~THiveKey() {
  // Keys nest as deep as a file says: free them level by level, not by recursion.
  std::list<THiveKey> pending = subkeys_.TakeAll();
  while (!pending.empty()) {
    std::list<THiveKey> below = pending.front().subkeys_.TakeAll();
    pending.pop_front();
    pending.splice(pending.end(), below);
  }
}

const THiveValue* THiveKey::FindValue(std::string_view value_name) const {
  return values_.Find(value_name);
}

void THiveKey::SetValue(THiveValue value) {
  THiveValue* old = values_.Find(value.name);
  if (!old) {
    values_.Add(std::move(value));
    return;
  }
  // The new text, if any, says the new data; but not the old remark that the value keeps, nor
  // the name in the case it keeps.
  const bool text_fits = old->name == value.name && (!value.remark.empty() || old->remark.empty());
  old->type = value.type;
  old->data = std::move(value.data);
  old->comments.insert(old->comments.end(), std::make_move_iterator(value.comments.begin()),
                       std::make_move_iterator(value.comments.end()));
  if (!value.remark.empty()) old->remark = std::move(value.remark);
  old->source = text_fits ? std::move(value.source) : std::string();
}

void THiveKey::RemoveValue(std::string_view value_name) {
  values_.Remove(value_name);
}

THiveKey& THiveKey::EnsureSubkey(std::string_view key_name) {
  if (THiveKey* sub = subkeys_.Find(key_name)) return *sub;
  return subkeys_.Add(THiveKey(std::string(key_name)));
}

std::optional<THivePath> SplitKeyPath(std::string_view path) {
  THivePath names;
  for (;;) {
    size_t end = path.find('\\');
    std::string_view name = path.substr(0, end);
    if (name.empty() || name.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    names.emplace_back(name);
    if (end == std::string_view::npos) return names;
    path.remove_prefix(end + 1);
  }
}

THive::THive() {
  top_.EnsureSubkey(kCurrentUser);
}

THiveKey* THive::Find(const THivePath& path) {
  THiveKey* key = &top_;
  for (const std::string& name : path) {
    key = key->FindSubkey(name);
    if (!key) return nullptr;
  }
  return key;
}

const THiveKey* THive::Find(const THivePath& path) const {
  return const_cast<THive*>(this)->Find(path);
}

THiveKey& THive::Ensure(const THivePath& path) {
  THiveKey* key = &top_;
  for (const std::string& name : path) key = &key->EnsureSubkey(name);
  return *key;
}

THiveKey& THive::Create(const THivePath& path) {
  // A root is there without a section; the keys below it are what a call creates.
  THiveKey* key = &top_.EnsureSubkey(path.front());
  for (size_t i = 1; i < path.size(); ++i) {
    key = &key->EnsureSubkey(path[i]);
    key->listed = true;
  }
  return *key;
}

void THive::Remove(const THivePath& path) {
  THiveKey* key = Find(path);
  if (!key) return;
  if (path.size() == 1) {
    if (NamesEqual(path.front(), kCurrentUser)) {
      *key = THiveKey(key->name);
    } else {
      top_.RemoveSubkey(path.front());
    }
    return;
  }
  THiveKey* parent = Find(THivePath(path.begin(), path.end() - 1));
  parent->RemoveSubkey(path.back());
  // Its own section keeps it, and so the keys above it; HKEY_CURRENT_USER is there anyway.
  if (path.size() > 2) {
    parent->listed = true;
  } else if (!NamesEqual(path.front(), kCurrentUser) && !parent->listed &&
             parent->Subkeys().empty() && parent->Values().empty() && parent->comments.empty() &&
             parent->heading.empty()) {
    top_.RemoveSubkey(path.front());  // no line of the file would name it
  }
}

}  // namespace forms
