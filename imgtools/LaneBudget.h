#pragma once

#include "imgtools/PictureLanes.h"

#include <QString>

// The memory budget of a folder run's lanes and the weight of its pictures, taken from their
// headers: the lanes start a large picture only when it fits beside those in hand, so a folder
// of camera pictures takes no more memory on many cores than the budget (or one picture alone).
namespace imgtools {

// The bytes the pictures in hand of a folder run may take together.
long long LaneBudget();

// Sets LaneBudget for the runs that start from now on (a test runs with a smaller one).
void SetLaneBudget(long long bytes);

// The weight of the picture at path for work that holds bytesPerPixel bytes for each of its
// pixels at its peak, by the size its header declares; 0 when the header cannot be read or
// declares more than the pixel limit, as the work on such a file fails before it takes memory.
long long PictureWeight(const QString& path, long long bytesPerPixel);

// The weights of the pictures of folder (names relative to it) under LaneBudget.
LaneWeights WeighPictures(const QString& folder, long long bytesPerPixel);

} // namespace imgtools
