#pragma once
// Where no person can answer (a batch run, a screen nobody sees), the dialog facade writes every
// message and question to stderr with the answer it takes, instead of waiting for a click.

namespace ui {

/// Switches the unattended mode for the whole process. Installed responders still answer first.
/// In this mode a message box prints its text and its default answer (the explicit default,
/// else OK, else Yes, else the first button), a save dialog answers "cancelled" and a print
/// dialog "cancelled".
void setUnattended(bool unattended);
bool isUnattended();

/// How many messages and dialogs went to stderr in unattended mode since the process started.
int unattendedMessageCount();

} // namespace ui
