// What today's desktop hands the editor beside the mouse and the keyboard.
#pragma once

// Takes the desktop's waiting input in the main loop: a wheel notch moves or
// zooms the drawing area's view as the VIEW commands do (Shift turns it
// sideways, Ctrl zooms about the pointer); a drawing or chart dropped on the
// window is loaded as "Load draw" loads a picked file, after its question
// when the work on show is not saved.
void take_desktop_input();
