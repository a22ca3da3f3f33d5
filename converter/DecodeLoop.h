#pragma once

#include <span>

// What one call into the decoder came to, as the loop that feeds it sees it.
enum class DecodeStep {
    Frame,      // it handed out a frame, and may hold more
    NeedsInput, // it wants more input before it can hand out another
    Error,      // it failed on what it holds; decoding goes on
    Stop,       // the caller can't go on (its output failed)
};

// Feeds each chunk nextChunk() hands out to step, then calls step again on no new input for as
// long as the decoder hands out frames; at the end of the input (an empty chunk), drains it.
// step(chunk) makes one call into the decoder. False when a step stopped the loop.
template <class NextChunk, class Step> bool DecodeAndDrain(NextChunk nextChunk, Step step) {
    std::span<unsigned char> chunk;
    while (!(chunk = nextChunk()).empty()) {
        DecodeStep result;
        while ((result = step(chunk)) == DecodeStep::Frame)
            chunk = chunk.first(0);
        if (result == DecodeStep::Stop)
            return false;
    }
    // At the end of the input the decoder can still hold whole frames it has not handed out. It
    // also answers "needs input" right after it takes in an Info frame or a stream's first
    // header, before it decodes anything behind them, so only a second such answer in a row
    // means it holds nothing more. A decoder that keeps failing on what it holds is given up on.
    constexpr int kMaxDrainErrors = 64;
    int errors = 0;
    int needsInput = 0;
    while (errors < kMaxDrainErrors && needsInput < 2) {
        switch (step(chunk.first(0))) {
        case DecodeStep::Frame:
            needsInput = 0;
            break;
        case DecodeStep::NeedsInput:
            ++needsInput;
            break;
        case DecodeStep::Error:
            needsInput = 0;
            ++errors;
            break;
        case DecodeStep::Stop:
            return false;
        }
    }
    return true;
}
