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
      {"row of the same device replaced, at the end",
       kBom + "H\r\nt,m,=\"K1\",a\r\nt,m,=\"K2\",b\r\n", "K1", "new header", "R",
       kBom + "H\r\nt,m,=\"K2\",b\r\nR\r\n"},
      {"every old row of the key, in either form", "H\nt,m,=\"K1\"\nt,m,\"K2\"\nt,m,\"K1\",x\n",
       "K1", "H", "R", kBom + "H\r\nt,m,\"K2\"\r\nR\r\n"},
      {"blank lines and LF line ends", "H\n\n  \nA\r\n\nB", "K9", "H", "R",
       kBom + "H\r\nA\r\nB\r\nR\r\n"},
      {"two byte-order marks", kBom + kBom + "H\r\nA\r\n", "K9", "H", "R",
       kBom + "H\r\nA\r\nR\r\n"},
      {"a header holding the key stays", "t,m,\"K1\"\r\nt,m,\"K1\"\r\n", "K1", "H", "R",
       kBom + "t,m,\"K1\"\r\nR\r\n"},
      {"the key only counts in quotes", "H\r\nt,m,K1,a\r\n", "K1", "H", "R",
       kBom + "H\r\nt,m,K1,a\r\nR\r\n"},
      // Another Mac whose model number is this Mac's serial keeps its row.
      {"the key in another cell", "H\r\nt,\"A2681\",=\"C02\",,,\"\",\"\",1,2,\"os\",\"A2681\"\r\n",
       "A2681", "H", "R",
       kBom + "H\r\nt,\"A2681\",=\"C02\",,,\"\",\"\",1,2,\"os\",\"A2681\"\r\nR\r\n"},
      {"the key as a part of the serial cell", "H\r\nt,m,=\"K1 K2\"\r\nt,m,\"x\"\"K1\"\"\"\r\n",
       "K1", "H", "R", kBom + "H\r\nt,m,=\"K1 K2\"\r\nt,m,\"x\"\"K1\"\"\"\r\nR\r\n"},
      // A comma inside a quoted model moves no cell, whether the key follows it or lies in it.
      {"commas inside quotes", "H\r\nt,\"Air (M2, 2022)\",=\"K1\",a\r\nt,\"x,\"\"K1\"\"\",b\r\n",
       "K1", "H", "R", kBom + "H\r\nt,\"x,\"\"K1\"\"\",b\r\nR\r\n"},
      // A serial written behind an apostrophe: the key holds its doubled quotes.
      {"a serial with quotes in it", "H\r\nt,m,\"'A\"\"B\",c\r\nt,m,\"'A\",d\r\n", "'A\"\"B", "H",
       "R", kBom + "H\r\nt,m,\"'A\",d\r\nR\r\n"},
      {"a line of two cells", "H\r\nt,\"K1\"\r\n", "K1", "H", "R", kBom + "H\r\nt,\"K1\"\r\nR\r\n"},
      {"the serial cell last", "H\r\nt,m,=\"K1\"\r\n", "K1", "H", "R", kBom + "H\r\nR\r\n"},
      {"empty key keeps every row", "H\r\nt,m,\"\"\r\nA\r\n", "", "H", "R",
       kBom + "H\r\nt,m,\"\"\r\nA\r\nR\r\n"},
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
