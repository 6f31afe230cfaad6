#pragma once

#include "imgprc/BitMap.h"

// Rotation of a 24-bit picture by any angle (the right-angle turns are members of C24BitMap).
namespace imgprc {

// Turns source by degrees about its top-left corner into destination, which is re-created with
// source's size: the picture is neither re-centred nor enlarged, so destination pixels whose
// source position lies outside the picture take the nearest edge colour. With y counted
// downwards a positive angle turns the content clockwise. An angle of exactly 0 copies source
// byte for byte. destination must be another object.
void RolAngle(const C24BitMap& source, C24BitMap& destination, float degrees);

} // namespace imgprc
