// The audio check: any bytes chosen as a message get a verdict, with
// figures that agree with it. Input: the file's bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "audio/AudioVerdict.h"
#include "audio/MpegInspector.h"
#include "fuzz/support/FuzzInput.h"

using bresk::fuzz::Expect;

// Inspects and judges the same bytes, then checks that the figures agree with each other. No
// particular verdict is expected, because arbitrary bytes have no known right answer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bresk::AudioFacts facts = bresk::InspectMpegBytes(std::span(data, size));
    const bresk::AudioVerdict verdict = bresk::JudgeAudio(facts);
    Expect(facts.bytes == size, "the whole file's size");
    // This holds both ways: empty input must report Empty, and a single byte must not.
    Expect((facts.fault == bresk::AudioFault::Empty) == (size == 0), "empty exactly when empty");
    Expect(facts.fault == bresk::AudioFault::None ||
               verdict.playability == bresk::Playability::Unplayable,
           "a fault makes the file unplayable");
    // This holds one way only: a file may have good Layer III frames and still be judged
    // unplayable.
    Expect(verdict.playability == bresk::Playability::Unplayable ||
               (facts.frames > 0 && facts.layer == 3 && facts.sampleRate > 0),
           "what plays has MP3 frames");
    // With no frames found, the rate and channels are left unchecked.
    Expect(facts.frames == 0 || (facts.sampleRate > 0 && facts.channels >= 1),
           "a frame has a rate and channels");
    Expect(facts.faultSeconds <= facts.seconds, "the fault lies within what was read");
    Expect(!bresk::CheckHint(facts).empty(), "every verdict has a hint");
    // Only the Plays verdict may come without differences.
    Expect(verdict.playability != bresk::Playability::Plays || !verdict.differences.empty(),
           "a file unlike the factory ones says how");
    return 0;
}
