#pragma once

class QDialog;
class QKeyEvent;

namespace velmora {

// Whether a key press is a repeat of Escape, Enter or Return held down. A key
// held from the window before, or stuck down in the X server on a busy machine
// (which then repeats it into whichever window takes the keyboard), would
// close or confirm each window the moment it opens.
bool isHeldDialogKey(const QKeyEvent& event);

// Lets the dialog close, cancel or confirm only on a fresh press of those keys,
// never on their repeats.
void ignoreHeldDialogKeys(QDialog* dialog);

} // namespace velmora
