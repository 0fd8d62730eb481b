#pragma once

// The one place in the program that knows the processor: byte searches in
// the system's hot loops test sixteen bytes at once through this class.

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Sixteen bytes of a text, to be asked which of them equal given bytes:
// one vector compare with SSE2 (every x86-64 processor has it), a loop
// elsewhere.
class CByteChunk
{
public:
    static constexpr size_t kSize = 16;

#if defined(__SSE2__)
    explicit CByteChunk(const char* at) : m_bytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))) {}

    // Bit i set when byte i equals one of the bytes given.
    uint32_t Marks(char byte) const
    {
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(m_bytes, _mm_set1_epi8(byte))));
    }
    uint32_t Marks(char one, char other) const
    {
        return static_cast<uint32_t>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(m_bytes, _mm_set1_epi8(one)), _mm_cmpeq_epi8(m_bytes, _mm_set1_epi8(other)))));
    }
    // Bit i set when byte i equals byte i of other.
    uint32_t Same(const CByteChunk& other) const
    {
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(m_bytes, other.m_bytes)));
    }

private:
    __m128i m_bytes;
#else
    explicit CByteChunk(const char* at) : m_at(at) {}

    uint32_t Marks(char byte) const { return Marks(byte, byte); }
    uint32_t Marks(char one, char other) const
    {
        uint32_t marks = 0;
        for (size_t i = 0; i < kSize; ++i)
            marks |= static_cast<uint32_t>(m_at[i] == one || m_at[i] == other) << i;
        return marks;
    }
    uint32_t Same(const CByteChunk& other) const
    {
        uint32_t marks = 0;
        for (size_t i = 0; i < kSize; ++i)
            marks |= static_cast<uint32_t>(m_at[i] == other.m_at[i]) << i;
        return marks;
    }

private:
    const char* m_at;
#endif
};
