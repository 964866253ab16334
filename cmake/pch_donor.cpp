// The precompiled header of one group is built with this empty file
// (cmake/QuillmarrowPch.cmake).
