// Theme measures and colours that panes draw with.
#pragma once

#include "pp/PP_Types.h"

enum ThemeMetric : SInt32 {
    kThemeMetricDisclosureTriangleWidth = 26,
};

// The theme's value of the metric; 0 for one it does not know.
inline SInt32 GetThemeMetric(ThemeMetric metric)
{
    return metric == kThemeMetricDisclosureTriangleWidth ? 12 : 0;
}
