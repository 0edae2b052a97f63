// Monitor texts from EDID bytes and the duplicate-monitor test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "../link/link_test_util.h"
#include "qyra_disp.h"

namespace {

// An EDID base block: manufacturer bytes, product code (low byte first),
// serial number (low byte first), and text descriptors placed by the test.
struct sEDID {
    // A full 128-byte base block. Bytes the constructor and text leave alone stay 0, so unused
    // descriptor slots carry tag 0, which the reader takes as no text.
    unsigned char b[128] = {};
    sEDID(unsigned char m0, unsigned char m1, unsigned product, uint32_t serial)
    {
        // The fixed eight-byte header every EDID base block starts with.
        const unsigned char header[8] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
        memcpy(b, header, 8);
        b[8] = m0;
        b[9] = m1;
        b[10] = product & 0xFF;
        b[11] = (product >> 8) & 0xFF;
        b[12] = serial & 0xFF;
        b[13] = (serial >> 8) & 0xFF;
        b[14] = (serial >> 16) & 0xFF;
        b[15] = (serial >> 24) & 0xFF;
    }
    // Writes one 18-byte descriptor. Bytes 0 to 2 at zero mark a text descriptor, byte 3 is the
    // tag (0xFC name, 0xFF serial, as the cases below use), and bytes 5 to 17 hold up to 13
    // characters padded with spaces. The tests place it at 54, 72, 90 or 108, the four descriptor
    // slots. It returns *this so calls chain.
    sEDID &text(int offset, unsigned char tag, const std::string &t13)
    {
        unsigned char *d = b + offset;
        memset(d, 0, 18);
        d[3] = tag;
        memset(d + 5, ' ', 13);
        memcpy(d + 5, t13.data(), t13.size() < 13 ? t13.size() : 13);
        return *this;
    }
};

std::string field(const char *f, size_t n) { return std::string(f, strnlen(f, n)); }

// Bytes 8 and 9 read big-endian hold three 5-bit letters, each value plus '@'. Example: 0x10AC
// gives 00100, 00101 and 01100, that is 4, 5 and 12, so "DEL".
TEST(DispEdid, VendorLetters)
{
    struct {
        unsigned char b8, b9;
        const char *text;
    } cases[] = {
        {0x04, 0x21, "AAA"}, // 5-bit value 1 is A
        {0x10, 0xAC, "DEL"},
        {0x6B, 0x5A, "ZZZ"},
        {0x00, 0x00, "@@@"},
        {0xFF, 0xFF, "___"}, // every bit set: 31, 31, 31; the top bit of byte 8 is dropped
    };
    for (const auto &c : cases) {
        unsigned char e[128] = {};
        e[8] = c.b8;
        e[9] = c.b9;
        char out[8];
        memset(out, 'x', sizeof out);
        cQYRA_DISP::edid_vendor_str(out, e);
        EXPECT_STREQ(out, c.text) << std::hex << (int)c.b8 << " " << (int)c.b9;
        // Three letters and a terminator: the 'x' fill at index 4 must survive.
        EXPECT_EQ(out[4], 'x') << "writes 4 bytes only";
    }
}

// The product code is read low byte first and printed as uppercase hex with at least three digits.
// Example: 0x0005 gives "005", and 0x0B0A gives "B0A".
TEST(DispEdid, ProductCodeText)
{
    struct {
        unsigned char lo, hi;
        const char *text;
    } cases[] = {
        {0x34, 0x12, "1234"}, {0x05, 0x00, "005"}, {0x0A, 0x0B, "B0A"}, {0xFF, 0xFF, "FFFF"},
        {0x00, 0x10, "1000"},
    };
    for (const auto &c : cases) {
        unsigned char e[128] = {};
        e[10] = c.lo;
        e[11] = c.hi;
        char out[8];
        memset(out, 'x', sizeof out);
        cQYRA_DISP::edid_product_str(out, e);
        EXPECT_STREQ(out, c.text);
        EXPECT_EQ(out[5], 'x') << "writes 5 bytes at most";
    }
}

// Four bytes read low byte first and printed as a signed 32-bit value. Example: 0x78563412 gives
// 2018915346, and 0x80000000 gives -2147483648.
TEST(DispEdid, SerialNumberTextIsSigned)
{
    struct {
        unsigned char b[4];
        const char *text;
    } cases[] = {
        {{0, 0, 0, 0}, "0"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "-1"},
        {{0x12, 0x34, 0x56, 0x78}, "2018915346"},
        {{0x00, 0x00, 0x00, 0x80}, "-2147483648"},
        {{0x2A, 0, 0, 0}, "42"},
    };
    for (const auto &c : cases) {
        char out[16];
        cQYRA_DISP::edid_serial_str(out, c.b);
        EXPECT_STREQ(out, c.text);
    }
}

TEST(DispEdid, DescriptorText)
{
    struct {
        unsigned char d[18];
        const char *serial; // nullptr: untouched
        const char *name;
    } cases[] = {
        {{0, 0, 0, 0xFF, 0, 'S', 'N', '1', '2', '3', '\n', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
         "SN123", nullptr},
        {{0, 0, 0, 0xFC, 0, 'M', 'o', 'n', ' ', 'A', '\n', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
         nullptr, "Mon A"},
        // 13 characters, no line feed: all kept and terminated.
        {{0, 0, 0, 0xFC, 0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M'},
         nullptr, "ABCDEFGHIJKLM"},
        // Byte 4 is not examined.
        {{0, 0, 0, 0xFF, 7, 'X', '\n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "X", nullptr},
        // A text that begins with a line feed is empty.
        {{0, 0, 0, 0xFF, 0, '\n', 'Z', 'Z', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "", nullptr},
        // Not text descriptors, or another tag: both targets untouched.
        {{1, 0, 0, 0xFC, 0, 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, nullptr, nullptr},
        {{0, 1, 0, 0xFF, 0, 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, nullptr, nullptr},
        {{0, 0, 1, 0xFF, 0, 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, nullptr, nullptr},
        {{0, 0, 0, 0xFE, 0, 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, nullptr, nullptr},
    };
    // The targets are filled with '#' so that an untouched one and the end of what was written are
    // both visible. Index 14 unchanged shows at most 13 characters plus a terminator.
    for (const auto &c : cases) {
        char serial[16], name[16];
        memset(serial, '#', sizeof serial);
        memset(name, '#', sizeof name);
        cQYRA_DISP::edid_descriptor_str(serial, name, c.d);
        if (c.serial) {
            EXPECT_STREQ(serial, c.serial);
        } else {
            EXPECT_EQ(serial[0], '#');
        }
        if (c.name) {
            EXPECT_STREQ(name, c.name);
        } else {
            EXPECT_EQ(name[0], '#');
        }
        EXPECT_EQ(serial[14], '#') << "14 bytes at most";
        EXPECT_EQ(name[14], '#') << "14 bytes at most";
    }
}

// edid_mon_fill combines the helpers above over the whole block. Descriptors are read in slot
// order, so a later one with the same tag overwrites an earlier one. A serial text that comes out
// empty does not replace the number. A block with no name descriptor gives an empty name.
TEST(DispEdid, MonitorRecordFromBlock)
{
    struct {
        sEDID e;
        const char *vid, *pid, *serial, *name;
    } cases[] = {
        {sEDID(0x10, 0xAC, 0x1234, 99).text(54, 0xFC, "Mon A\n").text(72, 0xFF, "SN-77\n"),
         "DEL", "1234", "SN-77", "Mon A"},
        // No serial text: the number, signed.
        {sEDID(0x04, 0x21, 5, 0), "AAA", "005", "0", ""},
        {sEDID(0x04, 0x21, 5, 0xFFFFFFFF).text(54, 0xFC, "X\n"), "AAA", "005", "-1", "X"},
        // A serial text beginning with a line feed leaves the number in use.
        {sEDID(0x04, 0x21, 5, 42).text(90, 0xFF, "\nabc"), "AAA", "005", "42", ""},
        // A later block with the same tag replaces an earlier one.
        {sEDID(0x04, 0x21, 5, 1).text(54, 0xFC, "First\n").text(108, 0xFC, "Second\n"), "AAA",
         "005", "1", "Second"},
    };
    for (const auto &c : cases) {
        sQYRA_QOVIX_LINK_MON_ID_STRUCT mon;
        // The 'q' fill shows that every field is rewritten and terminated, even the name when no
        // descriptor supplies one.
        memset(&mon, 'q', sizeof mon);
        ASSERT_EQ(cQYRA_DISP::edid_mon_fill(&mon, c.e.b, sizeof c.e.b, 8), 0);
        EXPECT_EQ(field(mon.vid, sizeof mon.vid), c.vid);
        EXPECT_EQ(field(mon.pid, sizeof mon.pid), c.pid);
        EXPECT_EQ(field(mon.serial, sizeof mon.serial), c.serial);
        EXPECT_EQ(field(mon.name, sizeof mon.name), c.name);
    }
}

// Bytes at the very end of a readable page: one byte further is unmapped.
class cGUARDED {
  public:
    // Places len bytes so they end exactly at the boundary of a page made inaccessible. Any read
    // at or past data() + len faults instead of returning stray bytes.
    explicit cGUARDED(const unsigned char *bytes, size_t len)
    {
        m_page = (size_t)sysconf(_SC_PAGESIZE);
        m_map = (unsigned char *)mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE,
                                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        mprotect(m_map + m_page, m_page, PROT_NONE);
        // Example: a page of 4096 and len 64 start the data at offset 4032 of the first page.
        m_data = m_map + m_page - len;
        memcpy(m_data, bytes, len);
    }
    ~cGUARDED() { munmap(m_map, 2 * m_page); }
    const unsigned char *data() const { return m_data; }

  private:
    size_t m_page;
    unsigned char *m_map;
    unsigned char *m_data;
};

// The last name descriptor ends at byte 125. A 127-byte property therefore holds all the text yet
// must still be refused, as must any format other than 8 bits per item.
TEST(DispEdid, PropertyThatIsNoEdidLeavesRecord)
{
    sEDID e(0x10, 0xAC, 0x1234, 7);
    e.text(108, 0xFC, "Last\n"); // the last descriptor: bytes 108..125
    struct {
        size_t len;
        int format;
        int rc;
    } cases[] = {
        {128, 8, 0}, {127, 8, -500}, {64, 8, -500}, {1, 8, -500},
        {128, 32, -500}, {128, 16, -500},
    };
    for (const auto &c : cases) {
        cGUARDED g(e.b, c.len);
        sQYRA_QOVIX_LINK_MON_ID_STRUCT mon, before;
        memset(&mon, 'q', sizeof mon);
        // On every failure the record must be left byte for byte as it was, so a copy is kept to
        // compare against.
        before = mon;
        EXPECT_EQ(cQYRA_DISP::edid_mon_fill(&mon, g.data(), c.len, c.format), c.rc)
            << c.len << " bytes, format " << c.format;
        if (c.rc != 0) {
            EXPECT_EQ(memcmp(&mon, &before, sizeof mon), 0) << c.len << " bytes, format " << c.format;
        }
    }
    sQYRA_QOVIX_LINK_MON_ID_STRUCT mon;
    // A null pointer with length 0 fails the same way instead of being read.
    EXPECT_EQ(cQYRA_DISP::edid_mon_fill(&mon, nullptr, 0, 8), -500);
}

// strncpy with the full field size leaves a text that fills its field without a terminator, the
// same as data taken straight from a card.
sQYRA_QOVIX_LINK_MON_ID_STRUCT mon_of(const char *vid, const char *pid, const char *serial,
                                      const char *name)
{
    sQYRA_QOVIX_LINK_MON_ID_STRUCT m;
    memset(&m, 0, sizeof m);
    strncpy(m.vid, vid, sizeof m.vid);
    strncpy(m.pid, pid, sizeof m.pid);
    strncpy(m.serial, serial, sizeof m.serial);
    strncpy(m.name, name, sizeof m.name);
    return m;
}

// Only vid, pid and serial are compared, never name. A pair with an empty vid or pid never counts
// as a duplicate. A count below 2 returns 1 without comparing. Otherwise all four slots are
// compared whatever the count, and the first duplicate pair found is logged with its indices and
// gives 0.
TEST(DispEdid, DataUnique)
{
    const auto a = mon_of("DEL", "1234", "SN1", "A");
    const auto a_other_name = mon_of("DEL", "1234", "SN1", "B");
    const auto b = mon_of("DEL", "1234", "SN2", "A");
    const auto c = mon_of("SAM", "0A00", "SN1", "C");
    const auto no_vid = mon_of("", "1234", "SN1", "A");
    const auto no_pid = mon_of("DEL", "", "SN1", "A");
    const auto empty = mon_of("", "", "", "");
    struct {
        const char *what;
        sQYRA_QOVIX_LINK_MON_ID_STRUCT m[4];
        int count;
        int unique;
        const char *line;
    } cases[] = {
        {"all different", {a, b, c, empty}, 3, 1, "EDID data is unique"},
        {"count 1 skips the test", {a, a, a, a}, 1, 1, nullptr},
        {"count 0 skips the test", {a, a, empty, empty}, 0, 1, nullptr},
        {"name not compared", {a, a_other_name, empty, empty}, 2, 0,
         "Duplicate EDID entries (0, 1) found in cached topo"},
        {"all four slots whatever count", {c, b, a, a}, 2, 0,
         "Duplicate EDID entries (2, 3) found in cached topo"},
        {"empty vid never reported", {no_vid, no_vid, empty, empty}, 2, 1, nullptr},
        {"empty pid never reported", {no_pid, no_pid, empty, empty}, 2, 1, nullptr},
        {"empty slots alike", {a, empty, empty, empty}, 4, 1, nullptr},
    };
    for (const auto &t : cases) {
        cLOG_CAPTURE log;
        const int unique = cQYRA_DISP::edid_data_unique(t.m, t.count);
        log.restore();
        EXPECT_EQ(unique, t.unique) << t.what;
        if (t.line) {
            EXPECT_TRUE(log.has(t.line)) << t.what << "\n" << log.text();
        }
    }
}

// Texts from the card may fill their fields without a terminator: they are
// compared within the field widths, not into the next field.
TEST(DispEdid, DataUniqueComparesWithinFieldWidths)
{
    // Both entries fill vid, pid and serial to their full widths with no terminator. Because the
    // duplicate is still found, each comparison stops at the end of its field.
    sQYRA_QOVIX_LINK_MON_ID_STRUCT m[4];
    memset(m, 0, sizeof m);
    for (int i = 0; i < 2; i++) {
        memcpy(m[i].vid, "ABCD", 4);
        memcpy(m[i].pid, "12345", 5);
        memcpy(m[i].serial, "SERIAL67890123", 14);
    }
    memcpy(m[0].name, "first name", 10); // the bytes after serial differ
    memcpy(m[1].name, "other name", 10);
    cLOG_CAPTURE log;
    const int unique = cQYRA_DISP::edid_data_unique(m, 2);
    log.restore();
    EXPECT_EQ(unique, 0);
    EXPECT_TRUE(log.has("Duplicate EDID entries (0, 1) found in cached topo"));
}

} // namespace
