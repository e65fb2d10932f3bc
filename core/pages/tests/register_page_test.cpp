// The register page: its rows, the decoded values in them, and the marks
// where what was written does not read back.
#include "pages/register_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "registers/register_layout.h"
#include "text/numbers.h"

namespace vrxcore {
namespace {

// Gives every read-back register a value, so each one gets a row; a test then sets only the
// registers it is about.
std::map<std::uint8_t, std::uint8_t> all_zero() {
  std::map<std::uint8_t, std::uint8_t> values;
  for (const std::uint8_t address : read_back_registers()) values[address] = 0;
  return values;
}

// The row of one register, "" when there is none.
std::string row_of(const std::string& page, std::uint8_t address) {
  // Searches for the row's id, as links and sections elsewhere in the page can hold similar text.
  // The result stops before the closing tag.
  const std::size_t start = page.find("<tr id=\"r" + hex(address) + "\"");
  if (start == std::string::npos) return "";
  return page.substr(start, page.find("</tr>", start) - start);
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // Moves on by one character after a match, so overlapping matches count as well.
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + 1))
    ++n;
  return n;
}

TEST(RegisterPage, ReadPageDrawsEveryRegisterWithItsDecodedFields) {
  RegisterPage page;
  page.read = all_zero();
  // 0xb3 is 10110011, so bits 4..2 are 100, the 4 expected below.
  page.read[0x01] = 0xb3;  // TXCFG b7=1 b6=0 b5=1 b4_2=4 b1_0=3
  // The register with the low value bits stays 0, so the whole value is 0xb5 << 2 = 0x2d4.
  page.read[0x1a] = 0xb5;  // DAC_A_AUX b9_0 value bits 9..2
  page.adapter = "VRX5120 Sim A@0x00000101";
  const std::string html = register_page_html(page);
  for (const std::uint8_t address : read_back_registers())
    EXPECT_NE(row_of(html, address), "") << hex(address);
  // The loop above finds missing rows; this count finds extra or repeated ones.
  EXPECT_EQ(count(html, "<tr id=\"r"), read_back_registers().size());
  const std::string txcfg = row_of(html, 0x01);
  EXPECT_NE(txcfg.find("<b>b4_2</b><code class=\"bits\">100</code>= 4"),
            std::string::npos)
      << txcfg;
  EXPECT_NE(txcfg.find("<td class=\"byte\">0xb3</td>"), std::string::npos);
  // A field split over two registers: each part says which value bits it
  // holds, and shows the whole value.
  const std::string aux = row_of(html, 0x1a);
  EXPECT_NE(aux.find("value bits 9..2</small><code class=\"bits\">10110101"
                     "</code>= 0x2d4"),
            std::string::npos)
      << aux;
  // The closing quote makes this match a class attribute that ends in "differs", on a row or a
  // cell, and not a bare selector in the style text.
  EXPECT_EQ(html.find("differs\""), std::string::npos);
  EXPECT_EQ(html.find("class=\"wrote\""), std::string::npos);
  // The page must stand alone: no script, and no web address anywhere in it, the style text
  // included.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("http"), std::string::npos);
}

struct Comparison {
  const char* name;
  std::map<std::uint8_t, std::uint8_t> written;
  std::map<std::uint8_t, std::uint8_t> read;  // over all zeros
  // The addresses expected to be marked. The length is compared with differing_registers, and the
  // first entry picks the row in which cell is looked for, so put the address that cell describes
  // first.
  std::vector<std::uint8_t> differing;
  const char* cell;  // a marked cell of the first differing row, or ""
};

class ComparedPage : public testing::TestWithParam<Comparison> {};

TEST_P(ComparedPage, MarksExactlyTheRegistersThatDiffer) {
  const Comparison& c = GetParam();
  RegisterPage page;
  page.kind = PageKind::kVerify;
  page.source = "t.csv";
  page.read = all_zero();
  // Laid over the zeros, so a register that a case writes but does not list under read reads back
  // as 0.
  for (const auto& [address, value] : c.read) page.read[address] = value;
  page.written = c.written;
  const std::string html = register_page_html(page);
  EXPECT_EQ(differing_registers(page), c.differing.size());
  // Goes through every row, not just the expected ones, so a mark on a register that should have
  // none fails too.
  for (const auto& [address, value] : page.read) {
    const std::string row = row_of(html, address);
    // Matches the mark on the row itself. A marked cell has a class before it, as in "byte
    // differs", and does not match.
    const bool marked = row.find("class=\"differs\"") != std::string::npos;
    const bool differs = std::find(c.differing.begin(), c.differing.end(),
                                   address) != c.differing.end();
    EXPECT_EQ(marked, differs) << hex(address) << ": " << row;
  }
  if (c.differing.empty()) {
    EXPECT_NE(html.find("all read back as written"), std::string::npos);
  } else {
    EXPECT_NE(html.find(std::to_string(c.differing.size()) +
                        " read back differently"),
              std::string::npos);
    EXPECT_NE(row_of(html, c.differing.front()).find(c.cell), std::string::npos)
        << row_of(html, c.differing.front());
  }
}

// In OneFieldOfARegister, 0xb3 and 0xa3 differ only in bit 4, so b4_2 reads 000 against 100
// written. In ARegisterOfARun, 0x01 is written as 0 and reads 0, so only 0x0b is expected. In
// ARegisterWithoutFields, 0x5a is 01011010.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComparedPage,
    testing::Values(
        Comparison{"AllAsWritten",
                   {{0x01, 0xb3}, {0x17, 0x5a}},
                   {{0x01, 0xb3}, {0x17, 0x5a}},
                   {},
                   ""},
        // Only the bits that differ are marked, with what was written.
        Comparison{"OneFieldOfARegister",
                   {{0x01, 0xb3}},
                   {{0x01, 0xa3}},
                   {0x01},
                   "<td colspan=\"3\" class=\"limited differs\"><b>b4_2</b>"
                   "<code class=\"bits\">000</code>= 0<span "
                   "class=\"wrote\">wrote 100</span>"},
        Comparison{"ARegisterOfARun",
                   {{0x0b, 0x12}, {0x01, 0x00}},
                   {},
                   {0x0b},
                   "<td class=\"byte differs\">0x12"},
        // A register no field owns: its byte as one cell.
        Comparison{"ARegisterWithoutFields",
                   {{0x17, 0x5a}},
                   {{0x17, 0x00}},
                   {0x17},
                   "<td colspan=\"8\" class=\"unused differs\"><code "
                   "class=\"bits\">00000000</code><span class=\"wrote\">"
                   "wrote 01011010</span>"}),
    [](const testing::TestParamInfo<Comparison>& param) {
      // Becomes part of the test's name, so each must be unique and use only letters, digits and
      // underscores.
      return param.param.name;
    });

TEST(RegisterPage, NamesAreEscaped) {
  RegisterPage page;
  // The source is printed only on a page that compares, so a read page would not exercise it.
  page.kind = PageKind::kWrite;
  page.source = "<b>&.json";
  page.adapter = "Bench \"A\"<1>";
  page.read = all_zero();
  const std::string html = register_page_html(page);
  EXPECT_NE(html.find("&lt;b&gt;&amp;.json"), std::string::npos);
  EXPECT_NE(html.find("Bench &quot;A&quot;&lt;1&gt;"), std::string::npos);
  // Looks for the whole raw name, because "<b>" alone also occurs around the field labels.
  EXPECT_EQ(html.find("<b>&.json"), std::string::npos);
}

}  // namespace
}  // namespace vrxcore
