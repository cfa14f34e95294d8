#pragma once
// The one rule every command answers by, held by the dispatcher (SendViewableMessage), and every
// write of a cell by its dispatchers (SpecifyValue, SpecifyValueText): a command
// that shows an error message answers 0 and leaves the case as it was; one that answers 0 shows
// one message saying why (the view's own, a question declined, a file picker cancelled, or, where the view said nothing,
// "CommandNotDone"); a command that does part of its work answers 1 and lists what it did not do
// with NoteNotDone, a notice rather than an error.
#include "lumeth/Messages.h"
#include "lumeth/Text.h"

#include <cstdint>

namespace CommandAnswer {
inline constexpr const char* NotDone = "CommandNotDone";
// What a name dropped or typed at a link that made or took no view answers with.
inline constexpr const char* NotAttached = "ObjectNotAttached";
}

// What a command that did part of its work did not do: a notice (ResponseMsg kind 1).
void NoteNotDone(const Text& key, const MessageParameters& parameters = {});

// A mark in the journal before a call that may refuse with its own reason: whether the user was told
// anything since, so that a view gives its own reason only where the call gave none (one message
// for one refusal).
class ToldMark {
public:
    ToldMark();
    bool Told() const;
    // The command went on to do part of its work after the mark: the refusals it showed since are
    // what it did not do, notices rather than errors (it answers 1).
    void KeepAsNotDone() const;

private:
    std::uint64_t m_at;
};
