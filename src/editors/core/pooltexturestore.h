#pragma once

#include "model/edit/imagecache.h"
#include "render/texturepool.h"

namespace bramblet {

// Lets the image cache keep its pictures in the render host's texture pool,
// so a cache slot's id is the TextureId the canvases draw.
class PoolTextureStore : public TextureStore
{
public:
    explicit PoolTextureStore(render::TexturePool &pool)
        : m_pool(pool)
    {
    }

    int add(const QImage &image) override { return m_pool.add(image); }
    void remove(int index) override { m_pool.remove(index); }
    int width(int index) const override { return m_pool.width(index); }
    int height(int index) const override { return m_pool.height(index); }

private:
    render::TexturePool &m_pool;
};

} // namespace bramblet
