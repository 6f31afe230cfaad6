#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace imgbridge {

// Working memory of a conversion (a source file's bytes, a picture's pixels), handed on to the
// next conversion on the same thread. Touching fresh pages costs more than the work done in
// them: the 1.4 MB of a 600 x 800 photo's pixels take about 9 ms to touch for the first time on
// the virtual machine of the benchmarks (a fraction of a millisecond on a plain one), decoding
// the photo 1 ms, and a folder run converts photos of one size over and over. The bytes are not
// initialised.
class Scratch {
public:
    Scratch() = default;
    // At least size bytes, from the thread's spare memory when a block is large enough; empty
    // when memory is short.
    explicit Scratch(size_t size);
    // Gives the memory to the thread's spares, up to a few blocks of photo size.
    ~Scratch();
    Scratch(Scratch&& other) noexcept;
    Scratch& operator=(Scratch&& other) noexcept;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    bool empty() const { return !memory_; }
    uint8_t* data() { return memory_.get(); }
    const uint8_t* data() const { return memory_.get(); }
    size_t size() const { return size_; }

private:
    void GiveBack();

    std::unique_ptr<uint8_t[]> memory_;
    size_t capacity_ = 0;
    size_t size_ = 0;
};

} // namespace imgbridge
