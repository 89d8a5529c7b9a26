// Commands the menus and the start-up already reach but that come with later
// work: the file commands, printing, palette editing, the pattern and print
// panels, resizing, and the pattern and printer set-up files read at start.
// Until then each one does nothing, so that no menu item loops or fails.
#pragma once

// FILE menu.
short loadrowcol(short mode);

// PRINT menu.
short printrowcol();
