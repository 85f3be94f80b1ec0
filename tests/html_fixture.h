// A small program as a deep map and its annotated listing, built by hand,
// with HTML in its string, a title and comments:
//
//   0100 START: CALL PRINT      CD 08 01
//   0103        JP   START      C3 00 01
//   0106        DB   0FFH,0FFH  (fill, not sure; code by its score lost)
//   0108 PRINT: LD   HL,MSG     21 10 01   (titled by the control file)
//   010B        RET             C9
//   010C TABLE: DW   PRINT,START
//   0110 MSG:   DB   'Hi <b>&"', 0
//
// Its listing has the comment lines that make_asm_lines() puts above a
// block (PRINT's title and who refers to it) and a user's comment above
// START.
// The page's tests (html_page_test.cpp) and the browser tests
// (tests/browser/) write their pages from it.
#pragma once

#include <string>
#include <vector>

#include "asm_lines.h"
#include "deep_map.h"

struct page_fixture {
    deep_map map;
    asm_listing listing;
};

// The characters of MSG.
constexpr char PAGE_FIXTURE_TEXT[] = "Hi <b>&\"";

deep_region page_region(int32_t start, int32_t last, deep_kind kind, deep_evidence evidence, double confidence,
                        std::string title = "");
asm_line page_line(asm_line_kind kind, int32_t address, int bytes, std::string label, std::string text,
                   std::vector<asm_reference> references = {}, std::string comment = "");

page_fixture small_program();

// The name of a kind as the JSON map writes it.
const char* page_fixture_kind_name(deep_kind kind);
