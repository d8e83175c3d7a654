// The precompiled header of the test programs: GoogleTest and the standard
// headers nearly every test file includes.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
