#pragma once

#include <QString>

#include <stdexcept>

// Every failure the user may see travels as an exception carrying the text
// that the error box shows.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()) {}
};
