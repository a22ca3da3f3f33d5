// Layer III's Huffman decoding and dequantisation of one granule of one channel. It takes the
// place of the decoder's own in the library built from lame's source and must match it on every
// stream, damaged ones included: it takes the same bits in the same cases, leaves the decoder's
// bit pointer where the decoder's own leaves it, multiplies the same numbers in the same order,
// reports the same faults and gives the same answer. What makes it faster is the reading: the
// codewords go through HuffmanCode's lookup instead of a walk bit by bit, and the bits come from
// a word loaded once a pair of values instead of a byte read once a bit.

// The decoder's headers expect the build's configuration before them, as its own files have it.
#include "config.h"

extern "C" {
#include "common.h"
}

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "Dequantise.h"
#include "HuffmanLookup.h"
#include "Layer3Tables.h"

namespace {

constexpr int kValues = SBLIMIT * SSLIMIT;
constexpr int kLastValue = kValues - 1;

// The bits of the granule's main data, from the decoder's bit pointer on.
class BitReader {
public:
    explicit BitReader(PMPSTR mp)
        : m_start{mp->wordpointer}, m_position{static_cast<std::size_t>(mp->bitindex)},
          m_end{mp->bsspace[mp->bsnum] + sizeof mp->bsspace[0]} {}

    // The next 57 bits or more, the first in the top bit: more than a pair of values takes, at
    // most 45 (a 17-bit codeword and two values of 13 linbits and a sign). The word read stays
    // inside the decoder's buffer of 3904 bytes, where the frame's main data starts at most 546
    // bytes in: three granules take at most 512 bytes each, and a fourth, whatever its bits,
    // its scale factors and 1620 more (288 pairs of 45 bits) before it is found to have overrun
    // and the decoder stops the frame.
    std::uint64_t Window() const {
        std::uint64_t word;
        assert(m_start + (m_position >> 3) + sizeof word <= m_end);
        std::memcpy(&word, m_start + (m_position >> 3), sizeof word);
        if constexpr (std::endian::native == std::endian::little)
            word = __builtin_bswap64(word);
        return word << (m_position & 7);
    }

    std::size_t Position() const { return m_position; }
    void Skip(int bits) { m_position += static_cast<std::size_t>(bits); }

    // Where the decoder's own reading would have left its pointer.
    void StoreIn(PMPSTR mp) const {
        mp->wordpointer = m_start + (m_position >> 3);
        mp->bitindex = static_cast<int>(m_position & 7);
    }

private:
    unsigned char* m_start;
    std::size_t m_position;
    const unsigned char* m_end;
};

// The decoder negates a value before it multiplies or stores it, which gives the same bits as
// flipping the sign of the result; and with no branch on the sign, which is as likely one way as
// the other, decoding runs faster.
inline real WithSign(real magnitude, std::uint32_t sign) {
    return std::bit_cast<real>(std::bit_cast<std::uint32_t>(magnitude) ^ sign);
}

// The sign bit at `taken` in `bits`, in a float's sign place.
inline std::uint32_t SignAt(std::uint64_t bits, int taken) {
    return static_cast<std::uint32_t>((bits << taken) >> 32) & 0x80000000u;
}

// A value of a pair: with linbits, 15 escapes to 15 plus the linbits that follow the codeword; a
// value other than 0 takes a sign bit after that. A 0 is multiplied too, to keep the loop free of
// branches: ispow[0] is 0 and every gain is finite and above 0, so it comes out +0, as the decoder
// writes it.
template <bool kEscapes>
[[gnu::always_inline]] inline real Scaled(int quantised, unsigned linbits, real gain,
                                          std::uint64_t bits, int& taken) {
    if (kEscapes && quantised == 15) {
        quantised += static_cast<int>((bits << taken) >> (64 - linbits));
        taken += static_cast<int>(linbits);
    }
    const auto nonzero = static_cast<std::uint32_t>(quantised != 0);
    const std::uint32_t sign = SignAt(bits, taken) & nonzero << 31;
    taken += static_cast<int>(nonzero);
    return WithSign(ispow[quantised] * gain, sign);
}

struct Pair {
    real first;
    real second;
    bool nonzero;
};

template <bool kEscapes>
[[gnu::always_inline]] inline Pair DecodePair(const HuffmanCode& code, BitReader& reader,
                                              real gain) {
    const std::uint64_t bits = reader.Window();
    int taken = 0;
    const int leaf = code.Decode(bits, taken);
    Pair pair{};
    pair.first = Scaled<kEscapes>(leaf >> 4, code.linbits, gain, bits, taken);
    pair.second = Scaled<kEscapes>(leaf & 0xf, code.linbits, gain, bits, taken);
    pair.nonzero = leaf != 0;
    reader.Skip(taken);
    return pair;
}

// A run of pairs in one band of long blocks, all with one gain, in turn into `out`. Returns
// whether any value was not 0. On its own, so that the reading stays in registers.
template <bool kEscapes>
[[gnu::noinline]] bool DecodeRun(const HuffmanCode& code, BitReader& reader, real gain, real* out,
                                 int pairs) {
    BitReader local = reader;
    bool nonzero = false;
    for (int i = 0; i < pairs; ++i) {
        const Pair pair = DecodePair<kEscapes>(code, local, gain);
        nonzero |= pair.nonzero;
        out[2 * i] = pair.first;
        out[2 * i + 1] = pair.second;
    }
    reader = local;
    return nonzero;
}

// A pair's values, and whether either is not 0. Without linbits, 15 is a value like any other.
inline Pair DecodePair(const HuffmanCode& code, BitReader& reader, real gain) {
    return code.linbits != 0 ? DecodePair<true>(code, reader, gain)
                             : DecodePair<false>(code, reader, gain);
}

inline bool DecodeRun(const HuffmanCode& code, BitReader& reader, real gain, real* out, int pairs) {
    return code.linbits != 0 ? DecodeRun<true>(code, reader, gain, out, pairs)
                             : DecodeRun<false>(code, reader, gain, out, pairs);
}

// A gain past the end of gainpow2 is clamped to its last entry, and reported.
inline real Gain(const real* base, int index, bool& overflow) {
    constexpr std::ptrdiff_t kLast = std::size(gainpow2) - 1;
    const std::ptrdiff_t at = (base - gainpow2) + index;
    if (at > kLast) {
        overflow = true;
        return gainpow2[kLast];
    }
    return gainpow2[at];
}

// Added to the long blocks' scale factors when the granule's preflag says so.
constexpr int kPretab[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};
constexpr int kNoPretab[22] = {};

// Where the values go, band by band. Long blocks take the bands in order, each a run of pairs
// with one gain; short and mixed blocks follow the decoder's map, whose entries each give a run
// of pairs, where it starts, its window (3 for a long band) and its band, and whose short
// windows interleave, so that a value's place is `step` past the one before.
class Granule {
public:
    Granule(PMPSTR mp, real* xr, int* scf, gr_info_s* info, int sfreq, int part2bits)
        : m_mp{mp}, m_reader{mp}, m_xr{xr}, m_scf{scf}, m_info{info}, m_sfreq{sfreq},
          m_shift{1 + static_cast<int>(info->scalefac_scale)},
          m_part2remain{static_cast<int>(info->part2_3_length) - part2bits},
          m_short{info->block_type == 2}, m_mixed{m_short && info->mixed_block_flag != 0} {}

    int Decode() {
        Regions();
        if (m_short) {
            std::fill(m_xr, m_xr + kValues, 0.0f);
            ShortPairs();
        } else {
            LongPairs();
        }
        Quadruples();
        if (m_short)
            ShortRest();
        else
            LongRest();
        return Finish();
    }

private:
    // The big values' three regions, in pairs, and the count1 region's quadruples. A region
    // start past the big values is where they end; sizes below 0, which side information read
    // by the decoder never gives, are reported and taken as 0.
    void Regions() {
        const int bv = static_cast<int>(m_info->big_values);
        const int region1 = static_cast<int>(m_info->region1start);
        const int region2 = static_cast<int>(m_info->region2start);
        m_quads = ((kValues >> 1) - bv) >> 1;
        if (bv <= region1) {
            m_pairs[0] = bv;
        } else {
            m_pairs[0] = region1;
            if (bv <= region2) {
                m_pairs[1] = bv - region1;
            } else {
                m_pairs[1] = region2 - region1;
                m_pairs[2] = bv - region2;
            }
        }
        for (int& pairs : m_pairs) {
            if (pairs < 0) {
                lame_report_fnc(m_mp->report_err, "hip: Bogus region length (%d)\n", pairs);
                pairs = 0;
            }
        }
        if (m_short) {
            m_band = map[m_sfreq][m_mixed ? 0 : 1];
            m_bandsEnd = mapend[m_sfreq][m_mixed ? 0 : 1];
            // The long bands of mixed blocks take the place of every window's first three short
            // bands, which the decoder counts as holding values, whatever the long ones hold.
            if (m_mixed)
                m_max[0] = m_max[1] = m_max[2] = 2;
        } else {
            m_band = map[m_sfreq][2];
            m_pretab = m_info->preflag ? kPretab : kNoPretab;
        }
    }

    void NextBand() {
        m_left = *m_band++;
        if (m_short) {
            m_at = *m_band++;
            m_window = *m_band++;
            m_cb = *m_band++;
            const real* base = m_window == 3 ? m_info->pow2gain : m_info->full_gain[m_window];
            m_gain = Gain(base, *m_scf++ << m_shift, m_gainOverflow);
            m_step = m_window == 3 ? 1 : 3;
        } else {
            m_gain = Gain(m_info->pow2gain, (*m_scf++ + *m_pretab++) << m_shift, m_gainOverflow);
            m_cb = *m_band++;
        }
    }

    void Store(real value) {
        if (m_at <= kLastValue)
            m_xr[m_at] = value;
        else
            Overflowed();
        m_at += m_step;
    }

    // Long blocks: side information caps big_values at 288, so the values never pass the end,
    // and every band holds pairs, so a run of pairs ends at the end of its band or its region.
    void LongPairs() {
        assert(2 * (m_pairs[0] + m_pairs[1] + m_pairs[2]) + 4 * m_quads <= kValues);
        const std::size_t start = m_reader.Position();
        for (int region = 0; region < 3; ++region) {
            const HuffmanCode& code = PairCode(m_info->table_select[region]);
            for (int pairs = m_pairs[region]; pairs > 0;) {
                if (m_left == 0)
                    NextBand();
                const int run = pairs < m_left ? pairs : m_left;
                pairs -= run;
                m_left -= run;
                if (DecodeRun(code, m_reader, m_gain, m_xr + m_at, run))
                    m_max[m_window] = m_cb;
                m_at += 2 * run;
            }
        }
        // The big values take their bits with no look at what the granule holds.
        m_part2remain -= static_cast<int>(m_reader.Position() - start);
    }

    // Short blocks have no third region.
    void ShortPairs() {
        const std::size_t start = m_reader.Position();
        for (int region = 0; region < 2; ++region) {
            const HuffmanCode& code = PairCode(m_info->table_select[region]);
            for (int pairs = m_pairs[region]; pairs > 0; --pairs, --m_left) {
                if (m_left == 0)
                    NextBand();
                const Pair pair = DecodePair(code, m_reader, m_gain);
                if (pair.nonzero)
                    m_max[m_window] = m_cb;
                Store(pair.first);
                Store(pair.second);
            }
        }
        m_part2remain -= static_cast<int>(m_reader.Position() - start);
    }

    // The count1 region, while the granule holds bits: a codeword cut short where they run out
    // counts what it read, and its values are 0; a value's sign bit is read only while the
    // granule holds one, and where it does not, the region ends.
    void Quadruples() {
        const HuffmanCode& code = QuadCode(m_info->count1table_select);
        for (; m_quads > 0 && m_part2remain > 0; --m_quads) {
            const std::uint64_t bits = m_reader.Window();
            int taken = 0;
            int quad = code.Decode(bits, taken);
            if (taken > m_part2remain) {
                taken = m_part2remain;
                quad = 0;
            }
            m_part2remain -= taken;
            for (int i = 0; i < 4; ++i) {
                if (!(i & 1)) {
                    if (m_left == 0)
                        NextBand();
                    --m_left;
                }
                real value = 0.0f;
                if (quad & (0x8 >> i)) {
                    m_max[m_window] = m_cb;
                    if (m_part2remain <= 0)
                        break;
                    --m_part2remain;
                    value = WithSign(m_gain, SignAt(bits, taken++));
                }
                Store(value);
            }
            m_reader.Skip(taken);
        }
    }

    void LongRest() {
        std::fill(m_xr + m_at, m_xr + kValues, 0.0f);
        m_info->maxbandl = static_cast<unsigned>(m_max[3] + 1);
        m_info->maxb = static_cast<unsigned>(longLimit[m_sfreq][m_info->maxbandl]);
    }

    // The rest of the map, zeroed pair by pair as the decoder does, overflow checks and all,
    // over values that start out 0.
    void ShortRest() {
        while (m_band < m_bandsEnd) {
            if (m_left == 0) {
                m_left = *m_band++;
                m_at = *m_band++;
                m_step = *m_band++ == 3 ? 1 : 3;
                ++m_band;
            }
            --m_left;
            Store(0.0f);
            Store(0.0f);
        }
        for (int w = 0; w < 3; ++w)
            m_info->maxband[w] = static_cast<unsigned>(m_max[w] + 1);
        m_info->maxbandl = static_cast<unsigned>(m_max[3] + 1);
        int rmax = m_max[0] > m_max[1] ? m_max[0] : m_max[1];
        rmax = (rmax > m_max[2] ? rmax : m_max[2]) + 1;
        m_info->maxb = static_cast<unsigned>(rmax ? shortLimit[m_sfreq][rmax]
                                                  : longLimit[m_sfreq][m_max[3] + 1]);
    }

    void Overflowed() {
        if (!m_overflow) {
            m_overflow = true;
            m_overflowBand = m_cb;
            m_overflowQuads = m_quads;
        }
    }

    // Reports what went wrong, skips what the granule holds beyond what was read, and leaves
    // the decoder's pointer there. A granule that took more bits than it holds is an error.
    int Finish() {
        if (m_overflow)
            lame_report_fnc(m_mp->report_err,
                            "hip: OOPS, part2remain=%d l3=%d cb=%d bv=%d region1=%d region2=%d "
                            "b-type=%d mixed=%d\n",
                            m_part2remain, m_overflowQuads, m_overflowBand, m_info->big_values,
                            m_info->region1start, m_info->region2start, m_info->block_type,
                            m_info->mixed_block_flag);
        if (m_gainOverflow) {
            const int intensity =
                m_mp->fr.mode == MPG_MD_JOINT_STEREO ? m_mp->fr.mode_ext & 0x1 : 0;
            lame_report_fnc(m_mp->report_err,
                            "hip: OOPS, 'gainpow2' buffer overflow  lsf=%d i-stereo=%d b-type=%d "
                            "mixed=%d\n",
                            m_mp->fr.lsf, intensity, m_info->block_type, m_info->mixed_block_flag);
        }
        if (m_part2remain > 0)
            m_reader.Skip(m_part2remain);
        m_reader.StoreIn(m_mp);
        if (m_part2remain < 0) {
            lame_report_fnc(m_mp->report_err, "hip: Can't rewind stream by %d bits!\n",
                            -m_part2remain);
            return 1;
        }
        return 0;
    }

    PMPSTR m_mp;
    BitReader m_reader;
    real* m_xr;
    int* m_scf;
    gr_info_s* m_info;
    int m_sfreq;
    int m_shift;
    int m_part2remain;
    bool m_short;
    bool m_mixed;
    int m_pairs[3] = {};
    int m_quads = 0;

    // The band the next values fall in.
    const int* m_band = nullptr;
    const int* m_bandsEnd = nullptr;
    const int* m_pretab = nullptr;
    int m_left = 0;
    int m_at = 0;
    int m_step = 1;
    int m_window = 3;
    int m_cb = 0;
    real m_gain = 0.0f;
    // The last band of each short window, and of long bands, that holds a value other than 0.
    int m_max[4] = {-1, -1, -1, -1};

    bool m_gainOverflow = false;
    bool m_overflow = false;
    int m_overflowBand = 0;
    int m_overflowQuads = 0;
};

} // namespace

extern "C" int III_dequantize_sample(PMPSTR mp, real xr[SBLIMIT][SSLIMIT], int* scf,
                                     struct gr_info_s* gr_infos, int sfreq, int part2bits) {
    return Granule(mp, &xr[0][0], scf, gr_infos, sfreq, part2bits).Decode();
}
