// The 2D passes without GL: pictures resolve their files through the resource manager from
// the start.
#include "Graphics/TwoDLayer.h"

#include "Graphics/ResourceManager.h"
#include "Graphics/UIImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TwoDLayerTest, PicturesShownBeforeTheFirstFrameAreRegistered) {
    ResourceManager resources;
    TwoDLayer layer(resources);
    EXPECT_EQ(UIImageRenderer::Active(), &layer.m_images);
    UIImage icon(1, 0, "");  // an empty name asks the manager for nothing
    icon.Show(true);
    EXPECT_EQ(layer.m_images.Layer(true).size(), 1u);
    EXPECT_EQ(icon.m_texture, nullptr);
    icon.Hide();
}

} // namespace
