#include "platform/ui/rich_text.h"
#include <gtest/gtest.h>
TEST(RichText, Placeholder) {}
