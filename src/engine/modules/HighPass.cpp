// The high-pass shares its processing with the low-pass (SlopedFilterModule in LowPass.cpp).
#include "HighPass.h"
