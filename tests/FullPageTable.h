#pragma once

#include "app/mainModule.h"

#include <algorithm>

// Opens blank pages into every free slot of the page table, as a user who
// opened as many tabs as the program holds; false when the table did not
// fill. Real pages keep the table's rule that a used slot holds a page, so
// code that reads a page through its slot fails a test instead of crashing it.
[[nodiscard]] inline bool fillPageTable()
{
    for (int slot = 0; slot < MaxPages; ++slot)
        if (!PageUsed[slot])
            OpenPage(QByteArray());
    return std::all_of(PageUsed.cbegin(), PageUsed.cend(), [](bool used) { return used; });
}
