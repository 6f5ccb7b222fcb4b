// Flat entry points of the menu code reader. None lets an exception out: one caught inside answers
// mb_parse_callback_failed. Each stores the 1-based line where the parse stopped.
#pragma once

#include "FMMenuTypes.h"

#include <cstddef>
#include <vector>

struct FMPassedOverText;

int mbar_create(const menu_callbacks_t* callbacks, const char* text, size_t length, e_platform_value_t platform,
                bool noScripts, tag_opaque_mbar** mbar, int* line);
int context_menu_create(const menu_callbacks_t* callbacks, const char* text, size_t length,
                        e_platform_value_t platform, tag_opaque_menu** menu, int* line);
int popup_menu_create(const menu_callbacks_t* callbacks, const char* text, size_t length,
                      e_platform_value_t platform, tag_opaque_menu** menu, int* line);

// The same reads, also collecting in `passedOver` what they read past without an error (see
// FMSyntaxParser::SetPassedOverReport); their results are the same.
int mbar_create_with_passed_over(const menu_callbacks_t* callbacks, const char* text, size_t length,
                                 e_platform_value_t platform, bool noScripts, tag_opaque_mbar** mbar, int* line,
                                 std::vector<FMPassedOverText>* passedOver);
int context_menu_create_with_passed_over(const menu_callbacks_t* callbacks, const char* text, size_t length,
                                         e_platform_value_t platform, tag_opaque_menu** menu, int* line,
                                         std::vector<FMPassedOverText>* passedOver);
int popup_menu_create_with_passed_over(const menu_callbacks_t* callbacks, const char* text, size_t length,
                                       e_platform_value_t platform, tag_opaque_menu** menu, int* line,
                                       std::vector<FMPassedOverText>* passedOver);
