// Documents with frames and images for the graphics tests, and image files
// written at test time.
#pragma once

#include "../hosttext/TextFixture.h"
#include "host/graphics/Images.h"
#include "host/graphics/Links.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hosttest {

class GraphicsTest : public TextTest {
protected:
    // A PNG of one colour (0xRRGGBB); `dpi` 0 writes no resolution.
    std::string WritePNG(const std::string& name, int width, int height, int dpi = 0, std::uint32_t rgb = 0xff0000);
    std::string WriteJPEG(const std::string& name, int width, int height, int dpi = 72, std::uint32_t rgb = 0x0000ff);
    std::string WriteText(const std::string& name, const std::string& text);
    // Imports a file and places it into a frame at its top left corner.
    UID Place(const std::string& path, UID frame);
    PMRect Bounds(UID item, int space) const;
};

// Bytes the process holds from the heap now.
std::size_t HeapInUse();

// Runs a program; its exit code, with its standard output in `out`.
int RunTool(const std::string& command, std::string* out = nullptr);

}  // namespace hosttest
