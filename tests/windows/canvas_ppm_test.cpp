// The Windows build's writer of the tests' snapshots: the canvas as a binary
// PPM in the exact colours of the window, byte for byte what the format
// says (a file opened as text would turn each newline into two bytes).
#include "support/canvas_png.h"
#include "support/colour_table.h"
#include "support/headless_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using CanvasPpm = KitTest;

TEST_F(CanvasPpm, IsTheCanvasInTheExactColourTable) {
    EXPECT_STREQ(PICTURE_EXTENSION, ".ppm");
    for (int c = 0; c < 16; ++c) fillBox(c, c * 40, 0, c * 40 + 40, 480);
    const auto path = std::filesystem::temp_directory_path() / "kit_snapshot_test.ppm";
    ASSERT_TRUE(writeCanvasPng(path.string()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    in.close();
    std::filesystem::remove(path);

    const std::string header = "P6\n640 480\n255\n";
    ASSERT_EQ(bytes.size(), header.size() + 640u * 480u * 3u);
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(header.size())), header);
    for (int c = 0; c < 16; ++c) {
        for (int y : {0, 239, 479}) {
            const char* px =
                &bytes[header.size() + (static_cast<std::size_t>(y) * 640 + c * 40 + 20) * 3];
            EXPECT_EQ(static_cast<std::uint8_t>(px[0]), COLOURS[c].r) << "colour " << c;
            EXPECT_EQ(static_cast<std::uint8_t>(px[1]), COLOURS[c].g) << "colour " << c;
            EXPECT_EQ(static_cast<std::uint8_t>(px[2]), COLOURS[c].b) << "colour " << c;
        }
    }
}

}  // namespace
