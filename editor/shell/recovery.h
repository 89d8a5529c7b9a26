// The recovery copy: while the sheet has changes that are not saved, the
// editor keeps a copy of the drawing in the user's state directory
// ($XDG_STATE_HOME/morva/recovery/, else ~/.local/state/morva/recovery/),
// written at most two seconds after any change, also while changes go on.
// A save, or an end with nothing unsaved, removes it; an editor that ends any
// other way (a signal, a crash, a power cut, its display gone) leaves it, and
// the next editor offers it at its start.
#pragma once

#include <string>

// With `keep_copies`: catches SIGTERM, SIGHUP and SIGINT (the editor then
// writes its copy and ends) and keeps the copy from then on, at the editor's
// input reads. Without (a scripted run not asked to keep copies): no copy is
// written, none is offered, and the signals keep their usual meaning.
void recovery_start(bool keep_copies);

// Offers, newest first, the copies left by editors that no longer run:
// "Restore" brings one back as unsaved work under its drawing's name (the
// copies not yet offered stay for the next start), "Discard" removes it. A
// copy that cannot be read is reported and kept aside. True when a copy was
// restored.
bool recovery_offer_copies();

// From the main wait: the alert, once, that the copy cannot be written or
// that the recovery folder is not used.
void recovery_report();

// Unsaved work has no recovery copy to fall back on: the last copy could not
// be written, or the folder is not used (Quit then warns that it is lost).
bool recovery_copy_missing();

// At the end of the editor: the copy is written when work is unsaved, else
// removed. The signal that ended the editor, or 0.
int recovery_finish();

// The directory the copies are kept in (empty when there is no home).
std::string recovery_directory();
