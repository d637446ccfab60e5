// The program's four windows, assembled in one place for the program, the
// widget tests and the benchmarks alike.
#pragma once

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

// Creates the four windows, hidden, the calculator window first (it is the
// main window and owns the other three); DestroyForms deletes them again.
void CreateForms();
void DestroyForms();
