#pragma once
// What a conversion is handed to report how far it has got and to learn
// that the user no longer wants it. Both are called on the converting
// thread, between pieces of work.

#include <stdexcept>
#include <string>

namespace bresk {

class ConversionProgress {
public:
    virtual ~ConversionProgress() = default;
    // fraction: from 0 to 1, never falling.
    virtual void advanced(double fraction) = 0;
};

class ConversionCancel {
public:
    virtual ~ConversionCancel() = default;
    virtual bool cancelled() const = 0;
};

// A conversion stopped: its what() is the reason in the user's words.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr char kConversionCancelled[] = "Преобразование отменено.";

// One stage of a conversion: reports its own fraction as part of the whole
// and stops the work, with the cancel reason, once the user cancels.
class ConversionStage {
public:
    ConversionStage(ConversionProgress& progress, const ConversionCancel& cancel, double from,
                    double to)
        : progress_(progress), cancel_(cancel), from_(from), to_(to) {}

    // Throws ConversionError when cancelled.
    void advanced(double fraction) const {
        if (cancel_.cancelled()) {
            throw ConversionError(kConversionCancelled);
        }
        progress_.advanced(from_ + (to_ - from_) * fraction);
    }

private:
    ConversionProgress& progress_;
    const ConversionCancel& cancel_;
    double from_;
    double to_;
};

}  // namespace bresk
