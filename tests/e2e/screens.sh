# What the game's screens look like on the 640x480 screen: regions (y from
# the top) and one predicate per screen, each taking an image (NAME or path)
# and meant for screen_shows. Sourced by run.sh after lib.sh.
#
# The text is an 8x8 font drawn in 16x16 cells; the briefing starts at the
# top left, the controls screen a quarter of the way down, the prompt
# "Press [W] to continue." sits at the bottom from x = 240.

# Ten cells from x = 240 to 400, lower edge on the middle line: LOADING...
LOADING_CELLS=160x16+240+224
# The middle of the ray-cast view (briefing and flight), clear of all text.
VIEW_CENTRE=200x150+220+165
# The briefing's first lines; black on the controls screen.
BRIEFING_TOP=640x90+0+0
# The controls screen's lines.
CONTROLS_TEXT=576x112+32+100
# Under the controls text and above the prompt: black on the controls
# screen, inside the grainy backdrop of the briefing view.
UNDER_CONTROLS=300x100+170+240
# "Press [W] to continue." at the bottom.
PROMPT=352x16+240+452
# The screen's corners, clear of all text; the cabin frame covers them.
CORNERS=(24x24+0+0 24x24+616+0 24x24+0+456 24x24+616+456)

# briefing_text_showing IMAGE: the briefing's first characters are revealed.
briefing_text_showing() { [ "$(lit "$1" "$BRIEFING_TOP")" -gt 0 ]; }

# briefing_view_showing IMAGE: the briefing view is drawn. Its square pulses
# from dim to white, but the backdrop around it always lifts most of the
# centre off black.
briefing_view_showing() { [ "$(lit "$1" "$VIEW_CENTRE" 4)" -gt 5000 ]; }

# controls_showing IMAGE: the controls text and no view: text in its lines,
# nothing where the briefing's lines were, pure black under the text.
controls_showing() {
  [ "$(lit "$1" "$CONTROLS_TEXT")" -gt 200 ] &&
    [ "$(lit "$1" "$BRIEFING_TOP")" -eq 0 ] &&
    [ "$(lit "$1" "$UNDER_CONTROLS" 2)" -eq 0 ]
}

# controls_with_prompt IMAGE: the controls screen with its prompt.
controls_with_prompt() { controls_showing "$1" && [ "$(lit "$1" "$PROMPT")" -gt 100 ]; }

# flight_showing IMAGE: the cabin frame over all four corners (the text
# screens leave them black).
flight_showing() {
  local c
  for c in "${CORNERS[@]}"; do
    [ "$(mean "$1" "$c")" -gt 5 ] || return 1
  done
}
