// What a left click on the status line does.
#pragma once

// Runs the switch or command of the status button under (x, y), or moves the
// small window's view when the click is in it.
void check_buttons(short x, short y);
