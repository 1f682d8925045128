#pragma once
// Scrambled administrator passwords and the exception reports written when
// one cannot be read.

#include "lib/ExceptionReport.h"
#include "lib/PasswordScrambling.h"
