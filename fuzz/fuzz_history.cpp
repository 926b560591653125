// The history against a plain list of its entries: a file's lines are its
// entries; a record puts the address first, drops every entry equal to it
// after lower-casing and turns the kept ones round; the search keeps, in
// order, exactly the entries that contain the text; a save and a load give
// the same list back.
#include "FuzzSupport.h"

#include "history/HistoryList.h"
#include "platform/AnsiText.h"
#include "platform/LineFile.h"

#include <QList>

#include <algorithm>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

using Entries = QList<QByteArray>;

Entries recordedInto(const Entries &entries, const QByteArray &address)
{
    Entries result{address};
    const QByteArray lowered = ansiLower(address);
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        if (ansiLower(*it) != lowered)
            result.append(*it);
    return result;
}

Entries containing(const Entries &entries, QByteArrayView text)
{
    Entries result;
    for (const QByteArray &entry : entries)
        if (QByteArrayView(entry).indexOf(text) >= 0)
            result.append(entry);
    return result;
}

// Addresses as the address box gives them: one line each.
QByteArray addressFrom(FuzzedDataProvider &input)
{
    QByteArray address = QByteArray::fromStdString(input.ConsumeRandomLengthString(300));
    std::replace_if(address.begin(), address.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
    return address;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QByteArray text = QByteArray::fromStdString(input.ConsumeRandomLengthString(4000));
    Entries model = splitLines(text);
    HistoryList history = HistoryList::fromText(text);
    require(history == model, "a file's lines are its entries");

    while (input.remaining_bytes() > 0) {
        if (input.ConsumeBool()) {
            const QByteArray address = addressFrom(input);
            const HistoryList snapshot = history;
            const Entries before = model;
            model = recordedInto(model, address);
            history.record(address);
            require(history == model, "a record puts the address first without its equals");
            require(snapshot == before, "a copy taken before a record keeps its entries");
            Entries list = before;
            recordAddress(list, address);
            require(list == model, "recording into a plain list does the same");
        } else {
            const QByteArray text = QByteArray::fromStdString(input.ConsumeRandomLengthString(40));
            require(entriesContaining(history, text) == containing(model, text),
                    "the search keeps exactly the entries containing the text");
        }
    }

    const QString path = scratchFile(QStringLiteral("kv.dll"));
    require(saveHistoryFile(path, history), "the history can be saved");
    require(loadHistoryFile(path) == model, "a saved history loads as it was");
    return 0;
}
