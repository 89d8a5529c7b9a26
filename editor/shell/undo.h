// Undo and redo in the main loop, the step boundaries of the commands and
// the unsaved mark of the window title.
#pragma once

// The keys: Ctrl+Z undoes, Ctrl+Y (and Ctrl+Shift+Z, which the window turns
// into Ctrl+Y) redoes; their key codes carry the control characters 26 and 25.
inline constexpr short UNDO_KEY = 26;
inline constexpr short REDO_KEY = 25;

// Puts the last change of the sheet back (or does the last undone one again)
// and repaints what changed; with nothing to undo (or redo) the message
// strip says so until the next input. 0 when there was nothing.
short undo_command();
short redo_command();

// From now on a step of the undo history puts back the palette, the print
// symbols (numbers and shapes) and the colour names it changed (start-up).
void keep_colours_in_history();

// Ends the step of the undo history that the changes so far belong to, and
// brings the unsaved mark of the title up to date.
void end_step();

// Takes away a "Nothing to undo" (or redo) message at the next input.
void clear_waiting_message();
