#pragma once
#include <string>
#include "base/Platform.h"
#include "render/ImageFile.h"
#include "render/TextureLib.h"

namespace KIV {

// The runnable tree a build tool works on: its root (ending with "\"), and the pictures of its
// Textures folder, read as the game reads them. One per tool run.
struct RunnableTree {
    explicit RunnableTree(const std::string& osRoot)
        : mRoot(WithSeparator(FromOsPath(osRoot))), mTextures(PointPicturesAt(mRoot, mImages) + "Textures")
    {
    }

    std::string mRoot;
    ImageFileRegistry mImages;
    TextureLib mTextures;

private:
    static std::string WithSeparator(std::string root)
    {
        if (root.empty() || root.back() != '\\') root += '\\';
        return root;
    }
    // Pictures are read from the tree, into this run's registry, from before the library scans.
    static const std::string& PointPicturesAt(const std::string& root, ImageFileRegistry& images)
    {
        SetTexturesDirectory(root + "Textures\\");
        gImageFiles = &images;
        return root;
    }
};

} // namespace KIV
