#pragma once

#include <QString>

namespace corvane {

// A register whose file or folder cannot be written is opened for reading.
// The windows ask here before they change anything, so the user hears one
// plain message and nothing is half done; the data layer refuses any write
// that gets past them all the same.
bool registerIsReadOnly();
void setRegisterReadOnly(bool readOnly);

// What every refused change says.
QString readOnlyChangeMessage();

// Says so and gives true when the register is read-only: the caller then
// changes nothing.
bool refuseChangeWhenReadOnly();

} // namespace corvane
