#!/usr/bin/env bash
# The editor's pages as a player uses them, in the real game under a private X
# server, on a copy of the runnable tree: the scene page's "the scene itself"
# box hides the scene with every page, and a second click where it stood
# brings them back; the terrain page's brightness slider
# darkens the picked piece of ground, the colour picker tints it and its Done
# closes it, and its "Scale 90%" makes the piece narrower by a tenth; after F3
# (every window hidden) a digit shows the terrain page, Delete typed over it
# leaves the piece behind it, and the next F3 hides the page; the robot
# page empties the robot being edited and the robot library loads the shipped
# one again; a pose angle typed into the robot page is taken back by the robot
# editor's undo; a robot renamed "mk:2" on the robot page is saved and loads
# back from the library; a line typed into the Lua console shows its result; a
# page whose script throws leaves the game running and its error in the
# results (the HUD's notice); in game mode a click held on the help page fires
# no shot, and a held button whose release was lost stops firing; after F11 moved the editor's page onto the desktop, whose window
# took F11's release, F1 still opens the help, and the terrain page closed there
# comes back at F3. Between the terrain page and the
# robot page: a Shift drag begun on the page moves nothing in the scene, text
# dragged on the texture library starts no drag of the desktop's, the help
# hidden by F3 opens at F1's first press, and a layout asking for an impossible game window is
# refused. Every step waits for what it
# needs by looking at the pixels, a bounded number of times; the screenshots
# stay in the output folder for a person to look at.
# usage: pages_e2e.sh <runnable tree> <output folder>
set -u
tree=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
rm -f "$out"/*.png
source "$here/game_session.sh"
page_stderr="$out/pages-stderr.txt"
source "$here/page_reports.sh"
shot() { screenshot "$out/$1.png"; }
pixels() { step /usr/bin/python3 "$here/pixels.py" "$@"; }
# Pixels of the box that changed between two screenshots, and of those the
# ones that took the colour: "changed matching".
changes() { pixels changed "$out/$1.png" "$out/$2.png" --box "$3" "${@:4}"; }
brightness() { # shot, WxH+X+Y: the patch's mean of r + g + b
  local r g b
  read -r r g b <<<"$(patch_rgb "$out/$1.png" "$2")"
  echo $((r + g + b))
}

# poll <name> <what it waits for> <check> [args]: screenshots as <name> until
# the check passes on it, at most 60 times a quarter second apart.
poll() {
  local name=$1 what=$2
  shift 2
  for _ in $(seq 60); do
    if shot "$name" 2>/dev/null && "$@" "$name"; then
      echo "$name: $what"
      return 0
    fi
    sleep 0.25
  done
  fail "$name: $what did not come (last screenshot $out/$name.png)"
}
# Checks for poll; the screenshot's name comes last.
differs() { local n; n=$(changes "$1" "$4" "$2" | awk '{ print $1 }'); [ "$n" -ge "$3" ]; } # ref box min
alike() { local n; n=$(changes "$1" "$4" "$2" | awk '{ print $1 }'); [ "$n" -le "$3" ]; }  # ref box max
# The box alike in two pictures in a row (a page fades in and out over a few frames).
settled_area() { shot "$2-a" && alike "$2-a" "$1" 300 "$2"; } # box
# Nearly all the sky's colour, the page's place and the scene's alike: the
# window cleared and nothing drawn on it.
blank() { local n; n=$(pixels count "$out/$1.png" 0,40,1023,575 107,161,219); [ "$n" -ge 540000 ]; }
gained() { local n; n=$(changes "$1" "$5" "$2" "$3" | awk '{ print $2 }'); [ "$n" -ge "$4" ]; } # ref box colour min
darker() { [ "$(brightness "$3" "$2")" -lt "$(( $(brightness "$1" "$2") / 2 ))" ]; }  # ref patch
lighter() { [ "$(brightness "$3" "$2")" -gt "$(( $(brightness "$1" "$2") + 90 ))" ]; } # ref patch
# The robot page's name field shows a name: its left end, where the text
# begins, is lighter than its right end, which a short name leaves empty.
named() { [ "$(brightness "$1" "$name_text_patch")" -gt "$(( $(brightness "$1" "$name_empty_patch") + 15 ))" ]; }
# The width of the selected piece's frame on a row, as the game draws it.
frame_width() { local l r; read -r l r <<<"$(pixels frame "$out/$1.png" "$2" 0 759)"; echo $((r - l)); }
narrowed() { # ref row: the frame 85 to 95 per cent as wide as before
  local before after
  before=$(frame_width "$1" "$2")
  after=$(frame_width "$3" "$2")
  [ "$before" -gt 100 ] && [ $((after * 100)) -ge $((before * 85)) ] && [ $((after * 100)) -le $((before * 95)) ]
}

page_box=766,30,1016,570
ground_patch=300x40+420+528   # the front piece of ground, below the toys
ground_box=420,528,720,568
frame_row=540                 # a row that crosses both sides of the picked piece's frame
robot_name_box=773,220,916,237
name_text_patch=50x11+776+223  # within the name field, where a name's text begins
name_empty_patch=30x11+880+223 # its right end, empty for a short name
robot_editor_box=255,20,695,200
console_output_box=160,160,840,470
console_close=(843 55)        # the console's frame button, drawn by the game
help_box=300,100,700,400      # the help opens in the middle of the window
help_click=(500 250)
hud_notice_box=40,548,400,570

# The elements the test clicks, by the selectors the pages report them under.
wanted='["#do_dorenderscene", "#nav1", "#nav2", "#nav_console", "#sto_bright", "#sto_fill", "#sto_sd", "#pick_r", "#pick_g",
         "#pick_done", "#rb_name", "#rb_save", "#rb_new", "#rb_pose_angle", "#rb_pose_mirror", "#robotlib_list > [data-encoded]",
         "#robotlib_list > [data-encoded^=mk]", "#robotlib_list > .kiv-selected",
         "#robotlib_list > .kiv-selected[data-encoded^=mk]", "#robotlib_reload", "#robotlib_edit", "#console_in", "#texlib_list"]'

# focus_of <page> <selector>: where the page last reported its keyboard focus,
# and whether that is before, on or after the element (page_rects.py focus).
focus_of() { page_says focus "$1" "$2"; }
# tab_to <page> <from> <to>: Tab from the field that has the focus to the
# control after it, as the page reports its focus. The game repeats a key held
# past its repeat delay, as a keyboard does, and a busy machine may hold a Tab
# that long: the focus then lands further on, and Shift+Tab brings it back,
# each press waited for on the page. (A Lua box the focus went into keeps it:
# there Tab and Shift+Tab indent.)
tab_to() {
  local was now side keys=Tab
  for _ in $(seq 20); do
    read -r _ side <<<"$(focus_of "$1" "$2")"
    [ "$side" = on ] && break
    sleep 0.25
  done
  [ "$side" = on ] || fail "the page $1 does not report the focus on $2"
  was=$(focus_of "$1" "$3")
  for _ in $(seq 8); do
    key "$keys"
    now=$(settled "$was" focus_of "$1" "$3")
    [ "$now" != "$was" ] || fail "$keys on the page $1 left the focus where it was ($now $3)"
    was=$now
    read -r _ side <<<"$now"
    case $side in
      on) return 0 ;;
      after) keys=shift+Tab ;;
      *) keys=Tab ;;
    esac
  done
  fail "Tab did not bring the focus to $3 on the page $1 (last: $was $3)"
}
# box_now <page> <selector>: the element's box in the game window once the page
# has settled.
box_now() {
  local box
  box=$(settled "" page_says box "$1" "$2")
  [ -n "$box" ] || fail "the page $1 does not show $2"
  echo "$box"
}
# moved <box before> <box now>: the box before, with how far its contents have
# moved ("l,t,r,b@dx,dy", as changes takes it).
moved() {
  local l t l2 t2
  IFS=, read -r l t _ <<<"$1"
  IFS=, read -r l2 t2 _ <<<"$2"
  echo "$1@$((l2 - l)),$((t2 - t))"
}

# The help page is the test's own: a click turns it magenta and then throws.
cp -r "$tree" "$work/tree" || fail "cannot copy $tree"
mkdir -p "$work/tree/Editor"
report_pages "$work/tree" "$wanted"
cat >"$work/tree/Editor/kiv_help.html" <<'HTML'
<!DOCTYPE html><html><head><meta charset="utf-8"><title>HELP (F1)</title>
<script src="kiv_edit.js"></script>
<style>html, body { margin: 0; height: 100%; background: #2040c0; }</style></head>
<body onclick="document.body.style.background = '#c000c0'; no_such_function();"></body></html>
HTML

# The pointer rests low at the right, where the game window opens beneath it,
# and is not moved: the view leans towards it from the start, the ground
# filling the middle of the window where the sky would be.
move_pointer 1000 560
start_game "$work/tree/Bin" "$out/pages-stderr.txt"
ground_at() { local r g b; read -r r g b <<<"$(patch_rgb "$out/$2.png" "$1")"; [ "$b" -lt 120 ]; } # patch
poll start-under-pointer "the view leaning towards the pointer it opened beneath" ground_at 200x60+400+180
# The camera follows the robot, leaning the way the player points: pointed up
# at the left, it shows the view the game opens on, where the pieces below lie.
# The pointer rests there until edit mode holds the camera still, which it
# holds where it stood: the camera has come to rest first, where the ground at
# the right, clear of the falling toys, stands still.
point_at 187 182
poll view-at-rest "the view at rest" settled_area 560,420,1016,570
wait_for_patch start 200x120+800+100 107 161 219
key p
key F2
mouse_to 40 560
# The page may be caught half drawn or whole: any large change over the page area will do.
poll editor "the editor's page" differs start "$page_box" 3000

# Edit mode opens on the robot page; key 1 shows the scene page.
slow_key 1
# "The scene itself" unticked on the scene page: the scene, the HUD and every
# page go with it, the page that holds the box too, leaving the sky's colour;
# a click where the box stood (the mouse not moved) brings them all back.
scroll_to kiv_edit_scene.html "#do_dorenderscene"
shot scene-shown
click_element kiv_edit_scene.html "#do_dorenderscene"
poll scene-hidden "the scene and its page gone" blank
click 1
poll scene-back "the scene and its page back" alike scene-shown 0,40,1023,575 300
scroll_to kiv_edit_scene.html "#nav1"

# Terrain: the page of the terrain mode, then a click on the ground picks the
# front piece; the slider's left end takes its brightness to nothing.
click_element kiv_edit_scene.html "#nav1"
poll terrain-page "the terrain page" differs editor "$page_box" 3000
click_at 300 545
mouse_to 600 300
poll terrain-picked "the picked piece on the page" differs terrain-page "$page_box" 200
click_element kiv_edit_terrain.html "#sto_bright" left
poll terrain-dark "the piece darkened by the slider" darker terrain-picked "$ground_patch"

# The fill colour's swatch opens the colour picker; full red and green from
# its sliders (their right ends) tint the darkened piece yellow.
scroll_to kiv_edit_terrain.html "#sto_fill"
click_element kiv_edit_terrain.html "#sto_fill"
poll picker-open "the colour picker" differs terrain-dark 200,200,620,360 5000
click_element kiv_color_picker.html "#pick_r" right
click_element kiv_color_picker.html "#pick_g" right
poll picker-picked "the piece tinted by the picked colour" lighter terrain-dark "$ground_patch"
# Done closes the picker: the scene shows where it stood.
click_element kiv_color_picker.html "#pick_done"
poll picker-closed "the colour picker closed by Done" differs picker-picked 200,200,620,360 5000

# "Scale 90%" on the terrain page: the frame round the picked piece narrows by
# a tenth about its centre.
scroll_to kiv_edit_terrain.html "#sto_sd"
click_element kiv_edit_terrain.html "#sto_sd"
poll terrain-scaled "the piece a tenth narrower" narrowed picker-picked "$frame_row"
echo "terrain-scaled: frame $(frame_width picker-picked "$frame_row") -> $(frame_width terrain-scaled "$frame_row") pixels wide"

# F3 hides every window; the digits then show their mode's page alone. Delete
# typed with the mouse on the terrain page so shown is the page's: the picked
# piece behind it keeps its frame. The next F3 hides the page (it does not
# bring back windows), and the one after shows it again.
mouse_to 40 560
slow_key 1
poll scene-page-again "the scene page" differs terrain-scaled "$page_box" 3000
key F3
poll f3-hidden "every window hidden by F3" differs scene-page-again "$page_box" 3000
# The page may have been caught fading out: what the next F3 must give back is the page gone.
poll f3-hidden "the page gone whole" settled_area "$page_box"
slow_key 2
poll f3-terrain-page "the terrain page after F3" differs f3-hidden "$page_box" 3000
mouse_to 890 300
key Delete
mouse_to 40 560
key F3
poll f3-page-hidden "the terrain page hidden by the next F3" alike f3-hidden "$page_box" 300
# F3 came after Delete: the picture that shows its work shows Delete's.
kept=$(frame_width f3-page-hidden "$frame_row")
[ "$kept" -eq "$(frame_width terrain-scaled "$frame_row")" ] ||
  fail "f3-delete-on-page: Delete over the terrain page reached the piece behind it (its frame $kept pixels wide)"
echo "f3-delete-on-page: the piece behind the page kept, its frame $kept pixels wide"
key F3
poll f3-page-back "the terrain page back" differs f3-page-hidden "$page_box" 3000

# ---- Presses begun on pages, the help hidden by F3, damaged layouts ----
frame_edges() { pixels frame "$out/$1.png" "$frame_row" 0 759; }
# caught_up <name>: the game has taken everything sent before: T, which draws
# the grid over the scene in edit mode, seen drawing it, and again seen taking
# it away; <name> is the last picture, the grid gone.
caught_up() {
  shot "$1-before"
  key t
  poll "$1-grid" "the grid drawn by T" differs "$1-before" 0,40,759,575 3000
  key t
  poll "$1" "the grid gone at the next T" alike "$1-before" 0,40,759,575 300
}
# A press with Shift held on the terrain page, in its margin beside the
# controls, dragged onto the open scene: the picked piece stays.
poll drag-before "the terrain page drawn whole" settled_area "$page_box"
mouse_to 763 300
down shift
press_button 1
for x in 740 700 600 500 400 300; do mouse_to "$x" 300; done
release_button 1
up shift
mouse_to 40 560
caught_up drag-from-page
[ "$(frame_edges drag-from-page)" = "$(frame_edges drag-before)" ] ||
  fail "drag-from-page: a drag begun on the page moved the piece (frame $(frame_edges drag-before) -> $(frame_edges drag-from-page))"
echo "drag-from-page: the piece's frame stays at $(frame_edges drag-from-page)"
# Text of the texture library's list selected by a drag, then pressed again
# and dragged: the page drags nothing out of itself, and GTK has nothing to
# refuse on the game's stderr.
key F4
poll texlib-open "the texture library" differs drag-from-page 110,80,790,560 20000
element_at kiv_texture_lib.html "#texlib_list" >/dev/null || exit 1
IFS=, read -r lx ly lr _ <<<"$(page_says box kiv_texture_lib.html "#texlib_list")"
row=$((ly + 8))
mouse_to $((lx + 4)) "$row"
press_button 1
for dx in 40 120 200 $((lr - lx - 10)); do mouse_to $((lx + dx)) "$row"; done
release_button 1
mouse_to $((lx + 30)) "$row"
press_button 1
for dy in 10 30 60 100 150; do mouse_to $((lx + 30 + dy)) $((row + dy)); done
release_button 1
mouse_to 40 560
key F4
poll texlib-closed "the texture library closed" alike drag-from-page 110,80,790,560 3000
# The drags came before F4: what they did on the game's stderr is there by now.
grep -q "gtk_drag\|GdkOffscreenWindow\|Gtk-CRITICAL" "$out/pages-stderr.txt" &&
  fail "texlib-drag: a drag from the page reached the window system: $(grep -m2 'gtk_drag\|GdkOffscreen\|Gtk-CRITICAL' "$out/pages-stderr.txt")"
echo "texlib-drag: no drag of the desktop's from the page"
# The help hidden with the page by F3 opens at F1's first press.
key F1
poll hidden-help-open "the help" gained texlib-closed "$help_box" 32,64,192 30000
key F3
poll hidden-help-hidden "the help hidden by F3" alike texlib-closed "$help_box" 3000
key F1
poll hidden-help-again "the help at F1's first press" gained hidden-help-hidden "$help_box" 32,64,192 30000
key F1
key F3
poll hidden-help-page-back "the terrain page back" alike drag-from-page "$page_box" 3000
# A layout whose game window no window can have (random bytes after a first
# byte of 5) is refused whole: the game window stays where it stands.
/usr/bin/python3 -c 'import struct, sys; sys.stdout.buffer.write(struct.pack("<B4i", 5, 1180, 0, -746916567, -1757382820) + bytes(range(7, 250, 3)))' \
  >"$work/tree/Editor/windows_layout_4.kiv" || fail "cannot write the damaged layout"
place() { step xdotool getwindowgeometry "$(window_id)" | awk '/Position/ { print $2 }'; }
placed=$(place)
down grave
key 4
up grave
wait_until "damaged-layout: the game's notice that the layout was refused" \
  said "$out/pages-stderr.txt" "windows_layout_4.kiv asks for a game window of -746916567 x -1757382820"
[ "$(place)" = "$placed" ] || fail "damaged-layout: the refused layout moved the game window from $placed to $(place)"
echo "damaged-layout: refused, the game window stays at $placed"
scroll_to kiv_edit_terrain.html "#nav2"

# Robot: "New robot" empties the robot being edited (its name goes); the
# library (F8) loads the shipped robot again.
click_element kiv_edit_terrain.html "#nav2"
poll robot-page "the robot page and the robot editor" differs terrain-scaled "$page_box" 3000
# The page fills its fields a little after it shows: the shipped robot's name first.
poll robot-page-named "the robot's name on the page" named
click_element kiv_edit_robot.html "#rb_new"
poll robot-emptied "the emptied robot's name" differs robot-page-named "$robot_name_box" 30
key F8
poll library "the robot library" differs robot-emptied 60,90,310,300 3000
# Edit loads the robot the game has marked selected on the page, which it does
# a moment after the click on its row: Edit is clicked once the mark shows.
click_element kiv_robot_lib.html "#robotlib_list > [data-encoded]"
element_at kiv_robot_lib.html "#robotlib_list > .kiv-selected" >/dev/null || exit 1
click_element kiv_robot_lib.html "#robotlib_edit"
key F8
poll robot-loaded "the shipped robot's name back" alike robot-page-named "$robot_name_box" 10

# A pose angle typed into the robot page, then the robot editor's undo. The
# button after the field is in view too, so Tab to it scrolls nothing (unless
# the Tab went further on, when the field is looked for where it now stands).
scroll_to kiv_edit_robot.html "#rb_pose_angle"
scroll_to kiv_edit_robot.html "#rb_pose_mirror"
poll pose-before "the poses on the page" differs robot-loaded "$page_box" 3000
click_element kiv_edit_robot.html "#rb_pose_angle"
pose_angle_box=$(box_now kiv_edit_robot.html "#rb_pose_angle") || fail "the pose angle's place is not known"
click 1 3
type_into kiv_edit_robot.html "#rb_pose_angle" 45
tab_to kiv_edit_robot.html "#rb_pose_angle" "#rb_pose_mirror"
now=$(box_now kiv_edit_robot.html "#rb_pose_angle") || fail "the pose angle's place after Tab is not known"
pose_angle_box=$(moved "$pose_angle_box" "$now")
poll pose-changed "the new angle" differs pose-before "$pose_angle_box" 40
# The robot editor takes the keys once it is the window under the mouse, which
# a loaded machine may notice a few frames late: the undo is pressed again
# until the page shows the angle back (the history holds this one step only).
undone=
for _ in 1 2 3; do
  # A move within the robot editor each time, so the game sees the mouse there.
  mouse_to 440 130
  mouse_to 450 120
  sleep 0.5
  slow_key ctrl+z
  # The page is drawn whole again once the mouse is back on it: windows without the mouse let the
  # scene show through.
  mouse_to 890 230
  for _ in $(seq 12); do
    shot pose-undone && alike pose-before "$pose_angle_box" 10 pose-undone && { undone=1; break; }
    sleep 0.25
  done
  [ -n "$undone" ] && break
done
[ -n "$undone" ] || fail "pose-undone: the angle did not come back (screenshot $out/pose-undone.png)"
echo "pose-undone: the angle back as it was"

# A robot named "mk:2" on the robot page is saved under that name encoded;
# emptied, it comes back from the robot library under the same name. The
# Console button above it in view too keeps the field clear of the status
# rows at the window's top, which the comparisons of screenshots leave out.
scroll_to kiv_edit_robot.html "#nav_console"
scroll_to kiv_edit_robot.html "#rb_name"
# Within the field's border, clear of a focus ring on the buttons below it.
name_field() { local b; b=$(box_now kiv_edit_robot.html "#rb_name") && echo "$b" | awk -F, '{ print $1 + 2 "," $2 + 2 "," $3 - 2 "," $4 - 3 }'; }
name_box=$(name_field) || fail "the robot name's place is not known"
shot robot-unnamed
click_element kiv_edit_robot.html "#rb_name"
key ctrl+a
type_into kiv_edit_robot.html "#rb_name" mk:2
tab_to kiv_edit_robot.html "#rb_name" "#rb_save"
now=$(name_field) || fail "the robot name's place after Tab is not known"
moved_name_box=$(moved "$name_box" "$now")
name_box=$now
poll robot-named "the new name" differs robot-unnamed "$moved_name_box" 20
click_element kiv_edit_robot.html "#rb_save"
for _ in $(seq 40); do [ -f "$work/tree/Robots/mk%3A2.robot" ] && break; sleep 0.25; done
[ -f "$work/tree/Robots/mk%3A2.robot" ] || fail "robot-named: no file Robots/mk%3A2.robot after Save"
click_element kiv_edit_robot.html "#rb_new"
poll robot-renamed-emptied "the emptied robot's name" differs robot-named "$name_box" 20
key F8
poll library-mk "the robot library" differs robot-renamed-emptied 60,90,310,300 3000
click_element kiv_robot_lib.html "#robotlib_reload"
click_element kiv_robot_lib.html "#robotlib_list > [data-encoded^=mk]"
element_at kiv_robot_lib.html "#robotlib_list > .kiv-selected[data-encoded^=mk]" >/dev/null || exit 1
click_element kiv_robot_lib.html "#robotlib_edit"
key F8
poll robot-mk-loaded "the robot mk:2 loaded back" alike robot-named "$name_box" 10
if [ -f "$work/tree/Robots/mk%3A2.robot.png" ] && grep -q 'Robots/mk.*robot.png: no such page file' "$out/pages-stderr.txt"; then
  fail "the library asked for the photo of mk:2 under another name: $(grep -m1 'Robots/mk' "$out/pages-stderr.txt")"
fi

# The Lua console: a line that builds a bar of full blocks; the result, not
# the echo of the line, shows them as a solid light bar.
scroll_to kiv_edit_robot.html "#nav_console"
click_element kiv_edit_robot.html "#nav_console"
poll console-open "the Lua console" differs robot-mk-loaded "$console_output_box" 20000
click_element kiv_lua_console.html "#console_in"
type_into kiv_lua_console.html "#console_in" 'local s = "" for i = 1, 24 do s = s .. "\226\150\136" end return s' 30
key ctrl+Return
poll console-result "the console's result" gained console-open "$console_output_box" 232,234,238 1200

# A page whose script throws: the game goes on (F1 still closes the page) and
# the error reaches the results, which the HUD announces.
# Against the picture before the line, of the same view (edit mode holds the
# camera still): the picture the game started with shows another view (the
# camera leans towards the pointer until edit mode holds it, as far as a busy
# machine's frames took it), whose ground's reds may lie where notices go.
gained console-open "$hud_notice_box" 255,0,0 30 console-result && fail "the HUD announced Lua errors before the page threw"
click_at "${console_close[@]}"
mouse_to 40 560
poll console-closed "the console closed" differs console-result "$console_output_box" 20000
key F1
poll help-open "the test's help page" gained console-closed "$help_box" 32,64,192 30000
click_at "${help_click[@]}"
poll help-thrown "the page's error announced by the HUD" gained help-open "$hud_notice_box" 255,0,0 100
gained help-open "$help_box" 192,0,192 30000 help-thrown || fail "the page did not take the click before it threw"
mouse_to 40 560
key F1
poll help-closed "the game closing the page after its error" differs help-thrown "$help_box" 30000

# In game mode the help page takes a click: the button held on it fires no
# shot. Shots in flight belong to the steered robot's yellow brackets, which
# then reach far out from the robot; behind the page or not, the brackets'
# left edge tells. Held up to the left beside the page the gun fires; held
# on the page's top left corner, aimed the same way, it does not.
key F2
key p
key F1
bracket_left() { field "$(robots "$1")" 2; }
# Checks for poll on the brackets' left edge, against the edge before: shots
# flying reach far out; once the gun stops they come back (within the slack,
# as far as the view moved).
reached_out() { [ "$(bracket_left "$2")" -lt $(($1 - 200)) ]; } # edge before, screenshot
came_back() { [ "$(bracket_left "$3")" -ge $(($1 - $2)) ]; }    # edge before, slack, screenshot
# fired_then_stopped <name> <what let go> <slack>: <name>-before was taken
# before the gun was held and <name>-held while it fired; the gun stops once
# <what let go>: the brackets come back (waited for, as a busy machine's
# frames let the last shots fly out of view).
fired_then_stopped() {
  local before held
  before=$(bracket_left "$1-before")
  held=$(bracket_left "$1-held")
  reached_out "$before" "$1-held" || fail "$1: no shots flew while the gun was held"
  poll "$1-after" "the gun stopped after $2" came_back "$before" "$3"
  echo "$1: the brackets' left edge at $before, held $held, then $(bracket_left "$1-after") after $2"
}
# at_rest <name>: screenshots as <name> until the brackets are narrow (no
# shots in flight reach out of them) and stand where they stood in the
# picture before: the view, leaning towards the pointer, has come to rest.
# The robot's eyes are not looked for: the help may stand in front of it.
at_rest() {
  rested=
  poll "$1" "the view at rest, no shots in flight" brackets_rest
}
brackets_rest() {
  local b was=$rested
  b=$(robots "$1")
  rested="$(field "$b" 2) $(field "$b" 3)"
  [ "$(field "$b" 1)" -ge 40 ] && [ $(($(field "$b" 4) - $(field "$b" 2))) -lt 300 ] && [ -n "$was" ] &&
    awk -v a="$was" -v b="$rested" 'BEGIN { split(a, p, " "); split(b, q, " ")
      exit !((p[1] - q[1]) ^ 2 <= 4 && (p[2] - q[2]) ^ 2 <= 4) }'
}
# fire_held <name> <pointer x> <pointer y> <fires|holds>: the left button held
# there, with the brackets' left edge before (the view at rest) and while
# held; where the gun fires, held until shots fly; where it must not, held for
# two seconds of play.
fire_held() {
  local before
  point_at "$2" "$3"
  at_rest "$1-before"
  before=$(bracket_left "$1-before")
  press_button 1
  if [ "$4" = fires ]; then
    poll "$1-held" "shots flying while the button is held" reached_out "$before"
  else
    sleep 2
    shot "$1-held"
  fi
  release_button 1
  echo "$1: the brackets' left edge at $before, then $(bracket_left "$1-held")"
}
fire_held fire-beside-help 100 60 fires
key F9
fire_held fire-on-help 270 60 holds
[ "$(bracket_left fire-on-help-held)" -ge $(($(bracket_left fire-on-help-before) - 20)) ] ||
  fail "fire-on-help: a click on the help page fired the gun"

# A release the game never hears: the game held still (stopped) while the
# button is down, a thousand motions and the release pile up past the window
# system's event queue, which drops the release but keeps the button's state.
# Once the game runs again the gun stops all the same.
key F9
point_at 100 60
at_rest lost-release-before
press_button 1
poll lost-release-held "shots flying while the button is held" reached_out "$(bracket_left lost-release-before)"
kill -STOP "$game"
# A thousand in one call: fewer, a call each, now and then left the queue room for the release.
wid=$(window_id)
moves=()
for i in $(seq 1000); do moves+=(mousemove --window "$wid" $((100 + i % 40)) $((60 + i % 7))); done
send_input "a thousand moves of the pointer" "${moves[@]}"
release_button 1
kill -CONT "$game"
point_at 100 60
fired_then_stopped lost-release "its release was lost" 20

# F11 moves the page under the mouse onto the desktop, whose window opens under
# the pointer and takes F11's release; back in the game window, F1 still
# opens and closes the help, and F12 brings the page back.
# The robot page's desktop window, as the window system lists those on show:
# named as the game's window frame names it, then as its page names itself.
desk_shown() { [ -n "$(step xdotool search --onlyvisible --name '^(EDITOR \(F2\)|ROBOT)$' 2>/dev/null)" ]; }
wait_desk() { # shown|gone, what
  for _ in $(seq 100); do
    if [ "$1" = shown ]; then desk_shown && return 0; else desk_shown || return 0; fi
    sleep 0.1
  done
  fail "$2"
}
key F1
mouse_to 40 560
poll help-gone "the help closed" differs fire-on-help-held "$help_box" 3000
key F2
poll f11-before "the editor's page" differs help-gone "$page_box" 3000
point_at 890 300
sleep 0.5
down F11
wait_desk shown "no desktop window for the page"
sleep 0.5
up F11
point_at 40 560
sleep 0.5
shot f11-moved
key F1
poll f11-help "the help opened by F1 after F11" differs f11-moved "$help_box" 30000
key F1
poll f11-help-closed "the help closed again" differs f11-help "$help_box" 30000
key F12
# The desktop window shows the same page where the game window does: gone
# from the desktop, the page must be the game's own drawing over the scene.
wait_desk gone "F12 did not bring the page back"
poll f11-back "the page back in the game window" differs help-gone "$page_box" 3000

# ---- Keys go to the window that has the keyboard focus, which without a
# window manager is the window under the pointer.

# In play with the help shown, Return held over the scene just left of the
# help fires the gun; the pointer moves onto the help's edge, and Return let
# go there stops the gun at once. (The aim moves a few pixels only, so the
# view, which stops following once the help has the pointer, stays put.)
mouse_to 40 560
key F2
poll focus-play "the editor's page gone in play" differs f11-back "$page_box" 3000
poll focus-play "the view at rest in play" settled_area "$page_box"
key F1
poll focus-help "the help" differs focus-play "$help_box" 30000
key F9
point_at 244 60
at_rest focus-release-before
down Return
poll focus-release-held "shots flying while Return is held" reached_out "$(bracket_left focus-release-before)"
mouse_to 254 60
mouse_to 264 60
up Return
fired_then_stopped focus-release "Return was let go over the help" 60
key F1
mouse_to 40 560
poll focus-help-closed "the help closed" differs focus-release-after "$help_box" 30000

# The editor's page on the desktop (F11 over it) has the keyboard while the
# pointer is on its window: F1 there opens and closes the help in the game
# window, F11 brings the page back, and F12 too.
key F2
poll focus-editor "the editor's page" differs focus-help-closed "$page_box" 3000
point_at 890 300
sleep 0.5
key F11
wait_desk shown "F11: no desktop window for the page"
poll focus-desk "the help's place at rest" settled_area "$help_box"
key F1
poll focus-desk-help "the help opened by F1 in the desktop window" differs focus-desk "$help_box" 30000
key F1
poll focus-desk-help-closed "the help closed by F1 in the desktop window" alike focus-desk "$help_box" 3000
key F11
wait_desk gone "F11 in the desktop window did not bring the page back"
poll focus-desk-back "the page back in the game window" differs focus-play "$page_box" 3000
echo "focus-desk: F1 and F11 in the desktop window acted"
sleep 0.5
key F11
wait_desk shown "F11 again: no desktop window for the page"
sleep 1
key F12
wait_desk gone "F12 in the desktop window did not bring the page back"
echo "focus-desk: F12 in the desktop window acted"

# ---- A page closed on the desktop ----
# The terrain page alone (2 in place of the robot page, whose robot editor
# goes with it) moved onto the desktop by F11 and its window closed there as a
# window manager's close button closes it: F3 shows it again. The window is
# known by its number, as its title becomes the page's own. (Last: the pages'
# desktop views report their own places.)
desktop_page() { step xdotool search --onlyvisible --name '^(EDITOR \(F2\)|TERRAIN)$' 2>/dev/null; }
mouse_to 40 560
slow_key 2
poll desktop-terrain-page "the terrain page alone" differs f11-back "$page_box" 3000
point_at 890 300
sleep 0.5
down F11
for _ in $(seq 80); do [ -n "$(desktop_page)" ] && break; sleep 0.1; done
page_window=$(desktop_page | head -1)
[ -n "$page_window" ] || fail "no desktop window for the terrain page"
# Held past the keyboard's repeat delay, as a hand often holds it: the
# server's repeats of F11 land in the window it opened and are no new press.
sleep 1.5
up F11
viewable() { step xwininfo -id "$page_window" 2>/dev/null | grep -q IsViewable; }
step /usr/bin/python3 "$here/wm_close.py" "$page_window"
for _ in $(seq 80); do viewable || break; sleep 0.1; done
viewable && fail "the terrain page's desktop window did not close"
point_at 40 560
sleep 0.5
shot desktop-closed
key F3
for _ in $(seq 80); do viewable && break; sleep 0.1; done
viewable || fail "desktop-closed: F3 did not bring back the terrain page closed on the desktop"
echo "desktop-closed: F3 brought the terrain page back"
key F12
poll desktop-page-back "the terrain page back in the game window" differs desktop-closed "$page_box" 3000

grep -q "did not load" "$out/pages-stderr.txt" && fail "a page did not load: $(grep -m3 'did not load' "$out/pages-stderr.txt")"
kill -0 "$game" 2>/dev/null || fail "the game ended"
stop_game
echo "editor pages: all steps passed"
