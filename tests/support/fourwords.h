#pragma once

// Four untidy records, apple, bird, cat and dog, each with its own filler byte after its texts,
// for the tests of the dictionary's commands: a command that moved, rewrote or kept a record
// shows in every byte of it.

#include <QByteArray>

namespace FourWords {
QByteArray apple();
QByteArray bird();
// bird as a change of its translation to "пташка" leaves it: the new translation over the old
// one's place, the rest of the record as it was.
QByteArray birdChanged();
QByteArray cat();
QByteArray dog();
// apple, bird, cat and dog, in that order.
QByteArray records();
} // namespace FourWords
