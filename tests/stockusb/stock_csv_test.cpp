#include "stockusb/stock_csv.h"

#include <gtest/gtest.h>

namespace pralix {
namespace {

const std::string kBom = "\xEF\xBB\xBF";

TEST(MergedStockCsv, KeepsTheHeaderAndOneRowPerDevice) {
  struct Case {
    const char* name;
    std::string existing;
    std::string key;
    std::string header;
    std::string row;
    std::string merged;
  };
  const Case cases[] = {
      {"new file", "", "K1", "H", "R", kBom + "H\r\nR\r\n"},
      {"blank file", " \r\n\t\n", "K1", "H", "R", kBom + "H\r\nR\r\n"},
      {"row of the same device replaced, at the end", kBom + "H\r\n=\"K1\",a\r\n=\"K2\",b\r\n",
       "K1", "new header", "R", kBom + "H\r\n=\"K2\",b\r\nR\r\n"},
      {"every old row of the key", "H\n\"K1\"\n\"K2\"\nx \"K1\" y\n", "K1", "H", "R",
       kBom + "H\r\n\"K2\"\r\nR\r\n"},
      {"blank lines and LF line ends", "H\n\n  \nA\r\n\nB", "K9", "H", "R",
       kBom + "H\r\nA\r\nB\r\nR\r\n"},
      {"two byte-order marks", kBom + kBom + "H\r\nA\r\n", "K9", "H", "R",
       kBom + "H\r\nA\r\nR\r\n"},
      {"a header holding the key stays", "Serial \"K1\"\r\n\"K1\"\r\n", "K1", "H", "R",
       kBom + "Serial \"K1\"\r\nR\r\n"},
      {"the key only counts in quotes", "H\r\nK1,a\r\n", "K1", "H", "R",
       kBom + "H\r\nK1,a\r\nR\r\n"},
      {"empty key keeps every row", "H\r\n\"\"\r\nA\r\n", "", "H", "R",
       kBom + "H\r\n\"\"\r\nA\r\nR\r\n"},
      {"lines keep their own blanks", "H \r\n  A  \r\n", "K9", "H", "R",
       kBom + "H \r\n  A  \r\nR\r\n"},
      // A line break from the page would split the row and leave a stray part behind it.
      {"line breaks in the row and header", "", "K1", "a\r\nb", "\"Mac\nBook\",=\"K1\"\r",
       kBom + "a  b\r\n\"Mac Book\",=\"K1\" \r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(merged_stock_csv(c.existing, c.key, c.header, c.row), c.merged) << c.name;
  }
}

}  // namespace
}  // namespace pralix
