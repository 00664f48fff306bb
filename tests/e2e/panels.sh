# The desktop panels the tray tests run as hosts, on a session bus of the test's own; sourced
# by lib.sh. lxqt-panel with its status notifier alone hosts StatusNotifierItems only;
# xfce4-panel's status tray hosts both those and XEmbed icons; trayer (lib.sh) XEmbed only.

WATCHER=org.kde.StatusNotifierWatcher
BUS_PID=

# --- the session bus -------------------------------------------------------------------------

# Starts a bus of the test's own. What it starts on request (xfconfd) takes the bus's
# environment, so the home and the settings folders are the test's before it starts: nothing
# reads or writes the real user's. Its socket is in the test's folder, not in /tmp.
start_session_bus() {
  export HOME=$E2E_TMP/home
  mkdir -p "$HOME" "$XDG_CONFIG_HOME"
  local out=$E2E_TMP/bus.out
  dbus-daemon --session --fork --address="unix:path=$E2E_TMP/bus" --print-pid=3 \
    3>"$out" 2>"$E2E_TMP/bus.log" || fail "the session bus starts" "$(cat "$E2E_TMP/bus.log")"
  BUS_PID=$(head -n 1 "$out")
  [[ $BUS_PID =~ ^[0-9]+$ ]] || fail "the session bus tells its process" "$(cat "$out")"
  started "$BUS_PID"
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_TMP/bus
  wait_for 5 bus_answers || fail "the session bus answers" "$(cat "$E2E_TMP/bus.log")"
}

bus_answers() { bus_call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetId >/dev/null; }

# bus_call DEST PATH METHOD ARG...: dbus-send's reply, without its first line.
bus_call() {
  local dest=$1 path=$2 method=$3
  shift 3
  dbus-send --session --print-reply=literal --reply-timeout=2000 --dest="$dest" "$path" \
    "$method" "$@" 2>/dev/null
}

# bus_property DEST PATH INTERFACE NAME: the property's value as dbus-send prints it.
bus_property() {
  bus_call "$1" "$2" org.freedesktop.DBus.Properties.Get "string:$3" "string:$4"
}

name_owned() {
  [ "$(bus_call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
    "string:$1")" = "   boolean true" ]
}

# A watcher is there and a host has told it so: an item registered now is shown.
watcher_with_host() {
  name_owned "$WATCHER" &&
    bus_property "$WATCHER" /StatusNotifierWatcher "$WATCHER" IsStatusNotifierHostRegistered |
    grep -q 'boolean true'
}

# The items the watcher holds, one a line (a bus name, with or without an object path).
watcher_items() {
  bus_property "$WATCHER" /StatusNotifierWatcher "$WATCHER" RegisteredStatusNotifierItems |
    grep -o '[^ ]*' | grep -v -x -e array -e variant -e '\[' -e '\]'
}

# The process behind a bus name.
bus_name_pid() {
  bus_call org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" | awk '{print $2}'
}

# The program's items at the watcher, as "NAME PATH" lines (the path /StatusNotifierItem
# where the item registered by its name alone).
program_items() {
  local item name path
  for item in $(watcher_items); do
    name=${item%%/*} path=/${item#*/}
    [ "$name" = "$item" ] && path=/StatusNotifierItem
    [ "$(bus_name_pid "$name")" = "$QUORVEL_PID" ] && echo "$name $path"
  done
}

# SNI_NAME and SNI_PATH: the program's one item at the watcher.
find_program_item() {
  local items
  items=$(program_items)
  [ -n "$items" ] && [ "$(wc -l <<<"$items")" -eq 1 ] || return 1
  read -r SNI_NAME SNI_PATH <<<"$items"
}

# item_property NAME: a property of the program's item (find_program_item first).
item_property() { bus_property "$SNI_NAME" "$SNI_PATH" org.kde.StatusNotifierItem "$1"; }

# The program's XEmbed icons that a host shows: viewable windows of its connection carrying
# the embedding property.
embedded_icon_count() {
  local id n=0
  for id in $(xwininfo -root -tree 2>/dev/null | awk '$1 ~ /^0x/ {print $1}'); do
    (((id >> 21) == (CLOCK >> 21))) || continue
    win_info "$id" && [ "$WIN_MAP" = IsViewable ] || continue
    xprop -id "$id" _XEMBED_INFO 2>/dev/null | grep -q '=' && n=$((n + 1))
  done
  echo "$n"
}

# --- lxqt-panel ------------------------------------------------------------------------------

# start_lxqt_panel [PLUGIN]: lxqt-panel along the top edge, 32 pixels high, with the one
# plugin (statusnotifier unless told: its own watcher and host, SNI only); waits for its
# panel on the screen and, for the status notifier, its host at the watcher.
start_lxqt_panel() {
  local plugin=${1:-statusnotifier}
  mkdir -p "$XDG_CONFIG_HOME/lxqt"
  # __userfile__ keeps the panel from taking the system's full set of plugins in its stead.
  cat >"$XDG_CONFIG_HOME/lxqt/panel.conf" <<CONF
[General]
__userfile__=true

[panel1]
plugins=$plugin
position=Top
desktop=0
panelSize=32
iconSize=22
lineCount=1

[$plugin]
type=$plugin
alignment=Right
CONF
  lxqt-panel >>"$E2E_TMP/lxqt-panel.log" 2>&1 &
  PANEL_PID=$!
  started "$PANEL_PID"
  wait_for 15 find_visible '^LXQt Panel$' ||
    fail "lxqt-panel shows its panel" "$(cat "$E2E_TMP/lxqt-panel.log")"
  PANEL=$FOUND
  if [ "$plugin" = statusnotifier ]; then
    wait_for 10 watcher_with_host ||
      fail "lxqt-panel's status notifier hosts items" "$(cat "$E2E_TMP/lxqt-panel.log")"
  fi
}

# --- xfce4-panel -----------------------------------------------------------------------------

# Starts xfce4-panel along the top edge, 32 pixels high, with only its status tray (XEmbed
# icons and SNI items in one plugin, in a process of its own), from its own settings in the
# xfconf channel file; waits for the panel on the screen and the tray's host at the watcher.
# It runs without a window manager, which it would otherwise wait for.
start_xfce4_panel() {
  local channels=$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml
  mkdir -p "$channels"
  cat >"$channels/xfce4-panel.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
XML
  NO_AT_BRIDGE=1 xfce4-panel --disable-wm-check >>"$E2E_TMP/xfce4-panel.log" 2>&1 &
  PANEL_PID=$!
  started "$PANEL_PID"
  wait_for 15 find_xfce4_panel ||
    fail "xfce4-panel shows its panel" "$(cat "$E2E_TMP/xfce4-panel.log")"
  wait_for 10 watcher_with_host ||
    fail "xfce4-panel's status tray hosts items" "$(cat "$E2E_TMP/xfce4-panel.log")"
}

# The panel's own window along the top (it keeps a small hidden one besides); sets PANEL.
find_xfce4_panel() {
  local id
  for id in $(xdotool search --onlyvisible --class '^xfce4-panel$' 2>/dev/null); do
    win_info "$id" || continue
    if [ "$WIN_W" = "$SCREEN_W" ]; then
      PANEL=$id
      return 0
    fi
  done
  return 1
}

# --- waybar in sway (by hand: E2E_TRAY=waybar, as an ordinary user) ------------------------

# Starts sway as a client of the test's X server (its X11 backend, drawn without a GPU),
# with waybar as its bar along the top holding only its tray (SNI only); waits for sway's
# window and waybar's host at the watcher. sway refuses to run as root.
start_waybar() {
  [ "$(id -u)" -ne 0 ] || fail "sway runs as an ordinary user (sway refuses root)"
  mkdir -p "$XDG_CONFIG_HOME/sway" "$XDG_CONFIG_HOME/waybar"
  cat >"$XDG_CONFIG_HOME/sway/config" <<'CONF'
bar {
  swaybar_command waybar
}
CONF
  cat >"$XDG_CONFIG_HOME/waybar/config" <<'CONF'
{ "layer": "top", "position": "top", "height": 32, "modules-right": ["tray"],
  "tray": { "icon-size": 22, "spacing": 4 } }
CONF
  WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 \
    sway -c "$XDG_CONFIG_HOME/sway/config" >>"$E2E_TMP/sway.log" 2>&1 &
  PANEL_PID=$!
  started "$PANEL_PID"
  wait_for 15 find_sway_output || fail "sway shows its output" "$(tail "$E2E_TMP/sway.log")"
  wait_for 15 watcher_with_host || fail "waybar's tray hosts items" "$(tail "$E2E_TMP/sway.log")"
}

# sway's window on the X server, named in _NET_WM_NAME alone; sets PANEL.
find_sway_output() {
  PANEL=$(xwininfo -root -children 2>/dev/null | awk '$2 == "\"wlroots" {print $1}' | head -n 1)
  [ -n "$PANEL" ] && [ "$(map_state "$PANEL")" = IsViewable ]
}
