#!/usr/bin/env bash
# The clock window as the user first sees it: its size and place, the face's pixels, the
# running seconds, dragging it with the left button (no window manager to help), and the
# numbers it shows at chosen moments, read from the screen.
source "$(dirname "$0")/lib.sh" "$@"
FACE_DIGITS=$(realpath "${2:?usage: $0 path/to/quorvel path/to/build}")/tests/face_digits

start_xvfb
start_clock

expect "the clock window is 196x38 at 0,0" "196x38+0+0" "$(geometry "$CLOCK")"

screenshot face
face=$SHOT
# The raised frame: white at the top and left, black at the bottom and right.
expect_area "row 0 of the frame is white" "$face" 195x1+0+0 FFFFFF
expect_area "column 0 of the frame is white" "$face" 1x37+0+0 FFFFFF
expect_area "row 37 of the frame is black" "$face" 196x1+0+37 000000
expect_area "column 195 of the frame is black" "$face" 1x38+195+0 000000
# The field around the emblem (which keeps to x 3-25, y 7-30).
expect_area "the field above the emblem is light grey" "$face" 27x6+1+1 C0C0C0
expect_area "the field below the emblem is light grey" "$face" 27x6+1+31 C0C0C0
# The sunken panel: a mid grey outline, and the white margin the labels leave inside it.
expect "the panel's outline starts at (28,2)" 808080 "$(pixel "$face" 28 2)"
expect_area "the panel's top edge is mid grey" "$face" 166x1+28+2 808080
expect_area "the panel's left edge is mid grey" "$face" 1x35+28+2 808080
expect_area "the panel's right edge is mid grey" "$face" 1x35+193+2 808080
expect_area "the panel's bottom edge is mid grey" "$face" 166x1+28+36 808080
expect_area "the panel's white margin on the left" "$face" 1x33+29+3 FFFFFF
expect_area "the panel's white margin on the right" "$face" 1x33+192+3 FFFFFF
expect_area "the panel's white margin at the bottom" "$face" 164x1+29+35 FFFFFF
# The LED digits: yellow on the dark panel colour, in both labels' boxes.
for label in "Days 66x32+30+3" "HMS 96x32+96+3"; do
  name=${label% *} box=${label#* }
  expect_at_least "$name shows yellow digits" 60 "$(colour_count "$face" "$box" FFFF00)"
  expect_at_least "$name is on the dark panel colour" 1000 "$(colour_count "$face" "$box" 404040)"
done

# The seconds are the last two digits of HMS.
seconds=37x32+155+3
before=$(area_signature "$face" "$seconds")
seconds_changed() {
  screenshot later
  [ "$(area_signature "$SHOT" "$seconds")" != "$before" ]
}
if wait_for 4 seconds_changed; then
  pass "the seconds change within a few seconds"
else
  miss "the seconds change within a few seconds" \
    "the same digits for 4 s: $(area_colours "$SHOT" "$seconds")"
fi

# A drag from a point on the face: the window follows by exactly the pointer's way.
drag 60 20 150 90
if wait_for 3 has_geometry "$CLOCK" "196x38+150+90"; then
  pass "a drag by +150,+90 moves the window to 150,90"
else
  miss "a drag by +150,+90 moves the window to 150,90" "$(geometry "$CLOCK")"
fi
stop_quorvel

# The numbers on the face, read from the screen with the clock standing at chosen moments
# (the target 2001, as no settings say otherwise). The glyphs are learnt from the first two
# faces' HMS, which hold every digit between them and depend on the time of day alone; then
# every face's Days and HMS are read. The dates tell a wrong year (365 days more or less), a
# wrong month (30) and a wrong day, a swapped day and month, and the year 2000 from 1999.
# The label boxes on the face; its digits stand 12 pixels apart, the colon takes 6.
DAYS_BOX=66x32+30+3 HMS_BOX=96x32+96+3 DIGIT_W=12 COLON_W=6
GLYPHS=$E2E_TMP/glyphs
FACES=(
  # moment              Days  HMS
  "1999-12-31 05:12:33|365|18:47:26"
  "1998-02-03 20:00:09|1058|03:59:50"
  "2000-07-15 13:58:04|166|10:01:55"
)

# on_screen WxH+X+Y: a box of the face where the clock window is (WIN_X, WIN_Y).
on_screen() {
  local size=${1%%+*} at=${1#*+}
  echo "$size+$((WIN_X + ${at%+*}))+$((WIN_Y + ${at#*+}))"
}

face_painted() {
  screenshot face-digits
  [ "$(colour_count "$SHOT" "$(on_screen "$DAYS_BOX")" FFFF00)" -ge 60 ] &&
    [ "$(colour_count "$SHOT" "$(on_screen "$HMS_BOX")" FFFF00)" -ge 60 ]
}

# take_face N MOMENT: shows the face of the moment and keeps it as $E2E_TMP/face-N.ppm.
take_face() {
  start_stopped_clock "$2"
  win_info "$CLOCK"
  wait_for 3 face_painted ||
    miss "the face at $2 shows its digits" "$(area_colours "$SHOT" "$(on_screen "$HMS_BOX")")"
  convert-im6.q16 "$SHOT" -crop "${CLOCK_W}x${CLOCK_H}+$WIN_X+$WIN_Y" +repage -depth 8 \
    "ppm:$E2E_TMP/face-$1.ppm"
  stop_quorvel
}

for i in "${!FACES[@]}"; do
  IFS='|' read -r moment days hms <<<"${FACES[i]}"
  take_face "$i" "$moment"
  if ((i < 2)); then
    why=$("$FACE_DIGITS" learn "$GLYPHS" "$E2E_TMP/face-$i.ppm" "$HMS_BOX" "$hms" \
      "$DIGIT_W" "$COLON_W" 2>&1) ||
      miss "the face at $moment shows HMS $hms in the face's glyphs" "$why"
  fi
done
for i in "${!FACES[@]}"; do
  IFS='|' read -r moment days hms <<<"${FACES[i]}"
  expect "at $moment the face reads Days $days" "$days" \
    "$("$FACE_DIGITS" read "$GLYPHS" "$E2E_TMP/face-$i.ppm" "$DAYS_BOX")"
  expect "at $moment the face reads HMS $hms" "$hms" \
    "$("$FACE_DIGITS" read "$GLYPHS" "$E2E_TMP/face-$i.ppm" "$HMS_BOX")"
done
