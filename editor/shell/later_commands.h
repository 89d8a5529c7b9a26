// Commands the menus already reach but that come with later work: the
// row/column listings. Until then each one does nothing, so that no menu item
// loops or fails.
#pragma once

// FILE menu.
short loadrowcol(short mode);

// PRINT menu.
short printrowcol();
