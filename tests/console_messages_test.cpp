// Every console text of console.h, byte for byte, against the same
// text converted independently: the UTF-8 text below is typed anew (the
// credit line is the project's own), and glibc's iconv turns it into code
// page 932. A difference means the program's table of CP932 bytes is wrong.
// The UTF-8 twin that a UTF-8 terminal is shown is the typed text itself.
//
// Ideographic spaces (U+3000) are written as \u3000 so that they can be told
// from ASCII blanks in the source; GCC encodes them as UTF-8.

#include <string>
#include <vector>

#include "console.h"
#include "test_support.h"

namespace {

struct MessageCase {
    const char* name;     // the constant, for the failure report
    const char* actual;   // the program's constant
    std::string utf8;     // the message text, in UTF-8
};

const std::vector<MessageCase>& message_cases() {
    static const std::vector<MessageCase> cases = {
        // Command line.
        {"MSG_DUP_D", MSG_DUP_D, "ｄオプションが重複しています！"},
        {"MSG_DUP_E", MSG_DUP_E, "ｅオプションが重複しています！"},
        {"MSG_DUP_O", MSG_DUP_O, "ｏオプションが重複しています！"},
        {"MSG_DUP_S", MSG_DUP_S, "ｓオプションが重複しています！"},
        {"MSG_DUP_W", MSG_DUP_W, "ｗオプションが重複しています！"},
        {"MSG_BAD_OPTION", MSG_BAD_OPTION, "無効なオプションが有ります！"},
        {"MSG_TOO_MANY_DIGITS", MSG_TOO_MANY_DIGITS, "オプションの桁数が大きすぎます。"},
        {"MSG_BAD_FILE_NAME", MSG_BAD_FILE_NAME, "ファイル名に誤りが有ります！"},
        {"MSG_END_NOT_AFTER_START", MSG_END_NOT_AFTER_START,
         "エンドアドレスがスタートアドレスと同じか前です！"},
        {"MSG_START_BEFORE_OFFSET", MSG_START_BEFORE_OFFSET,
         "スタートアドレスがオフセットアドレスの前です！"},
        {"MSG_INPUT_OPEN", MSG_INPUT_OPEN, "入力ファイルがオープンできません！"},
        {"MSG_TITLE", MSG_TITLE, "Ｚ８０逆アセンブラ\u3000    Ｖｒ１．０１"},
        // Project decision: the credit line, with its own newline.
        {"MSG_CREDIT", MSG_CREDIT, "(c) 2026 tamarind\n"},
        // Pass driver.
        {"MSG_SEEK_ERROR", MSG_SEEK_ERROR, "ファイルシークエラー！"},
        // Byte reader.
        {"MSG_READ_ERROR", MSG_READ_ERROR, "ファイルリードエラー！"},
        // Line buffer.
        {"MSG_WRITE_ERROR", MSG_WRITE_ERROR, "ファイルライトエラー！"},
        // Trace pass.
        {"MSG_EMPTY_INPUT", MSG_EMPTY_INPUT, "容量が０Ｂｙｔのファイルです！"},
        // Analysis tables.
        {"MSG_BLOCK_TABLE_FULL", MSG_BLOCK_TABLE_FULL, "ＢＬテーブルオーバー！"},
        {"MSG_LABEL_TABLE_FULL", MSG_LABEL_TABLE_FULL, "Ｍテーブルオーバー！"},
        // Listing body.
        {"MSG_NOT_ANALYSED_FMT", MSG_NOT_ANALYSED_FMT, "[%s]のデータ解析ができませんでした！\n"},
        {"MSG_FIND_START", MSG_FIND_START, "スタートアドレスを探して下さい。"},
        {"MSG_OUTPUT_OPEN", MSG_OUTPUT_OPEN, "出力ファイルがオープンできません！"},
        // The sixteen lines of the usage text.
        {"USAGE_LINES[0]", USAGE_LINES[0], "Ｚ８０逆アセンブラ\u3000    Ｖｒ１．０１"},
        {"USAGE_LINES[1]", USAGE_LINES[1], "(c) 2026 tamarind\n"},
        {"USAGE_LINES[2]", USAGE_LINES[2], "\n ******* 書式 ******* \n"},
        {"USAGE_LINES[3]", USAGE_LINES[3], "C:>tamarind [ｵﾌﾟｼｮﾝ] filename"},
        {"USAGE_LINES[4]", USAGE_LINES[4], std::string(50, '-')},
        {"USAGE_LINES[5]", USAGE_LINES[5], "（デホルトの入力ファイル名は [XXXXXXXX.bin] です）"},
        {"USAGE_LINES[6]", USAGE_LINES[6], "（デホルトの出力ファイル名は [XXXXXXXX.lst] です）"},
        {"USAGE_LINES[7]", USAGE_LINES[7], "（！ファイルは カレントディレクトリ 内のみです！）"},
        {"USAGE_LINES[8]", USAGE_LINES[8], "  \u3000------[ ｵﾌﾟｼｮﾝ ]------"},
        {"USAGE_LINES[9]", USAGE_LINES[9], "  /wfilename   出力ファイル名 [XXXXXXXX.XXX]"},
        {"USAGE_LINES[10]", USAGE_LINES[10], "  /d           精細モード\u3000ＯＮ"},
        {"USAGE_LINES[11]", USAGE_LINES[11], "  /s1a0        スタートアドレス１６進数"},
        {"USAGE_LINES[12]", USAGE_LINES[12], "  /ef00        エンドアドレス１６進数"},
        {"USAGE_LINES[13]", USAGE_LINES[13], "  /o100        オフセットアドレス１６進数"},
        {"USAGE_LINES[14]", USAGE_LINES[14], "（[XXXXXXXX.com]ファイルはオフセットが 100h です）"},
        {"USAGE_LINES[15]", USAGE_LINES[15], std::string(50, '-')},
    };
    return cases;
}

TEST(ConsoleMessages, EveryTextIsItsUtf8TextInCp932) {
    for (const MessageCase& c : message_cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.actual, nullptr);
        std::string expected = to_cp932(c.utf8);
        std::string actual = c.actual;
        EXPECT_EQ(escaped(actual), escaped(expected));
    }
}

// A text with a character beyond ASCII has the typed text as its twin; a
// plain ASCII text has none and is written as it is.
TEST(ConsoleMessages, EveryUtf8TwinIsTheTypedText) {
    for (const MessageCase& c : message_cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.actual, nullptr);
        bool ascii = true;
        for (unsigned char ch : c.utf8) ascii = ascii && ch < 0x80;
        const char* twin = utf8_twin(c.actual);
        if (ascii) {
            EXPECT_EQ(twin, nullptr) << escaped(twin);
        } else {
            ASSERT_NE(twin, nullptr);
            EXPECT_EQ(escaped(twin), escaped(c.utf8));
        }
    }
}

}  // namespace
