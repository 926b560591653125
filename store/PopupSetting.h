#pragma once

// Whether pop-up windows are blocked, kept in the current user's store as
// the string value "blockPopups" under the program's own key: "no" in any
// letter case lets them open, anything else (a missing value too) blocks.

// Throws Error for a value that is not a string.
bool readBlockPopups();
// Writes "yes" or "no"; throws Error when the store cannot be written.
void writeBlockPopups(bool block);
