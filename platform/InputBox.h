#pragma once

#include <QString>

// A modal box asking for one line of text: `caption` on its title bar,
// `prompt` above an edit box that holds `defaultText`, selected, and takes at
// most 255 characters. Returns the edited text when the user confirms and
// `defaultText` when the user cancels.
QString InputBox(const QString &caption, const QString &prompt, const QString &defaultText);
