#pragma once

#include <optional>

class QWidget;

// What the user chose to have forgotten.
struct BrowsingDataChoice {
    bool addresses = true; // the history file and the suggestions drawn from it
    bool cache = true;
    bool cookies = false;  // cookies sign the user out, so they go only when asked for
    bool downloads = false;
};

// Asks, in a modal box over `parent`, which parts of what the browser keeps
// are to be deleted; nothing when the user cancels. Its Delete button is
// usable only while something is checked.
std::optional<BrowsingDataChoice> askWhatToDelete(QWidget *parent);

// Deletes what `choice` names, at once and in every open page.
void deleteBrowsingData(const BrowsingDataChoice &choice);
