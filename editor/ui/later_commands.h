// Status-line commands whose work belongs to parts of the editor that are not
// built yet. Each does nothing for now; its body becomes the real call.
#pragma once

// The palette box (modcolor).
void open_palette_box();
// Merging a drawing into the sheet (loadfile with 0).
void merge_drawing();
