#pragma once
// The image chooser of a colour swatch: the program's image open dialog,
// started in the folder the swatch's style calls for (the last folder
// used, else the images beside the program; texture, mask, pattern and
// brush-texture swatches in their own folders) with the filter the style
// calls for. An existing file chosen becomes the swatch's image; the folder
// is remembered ("ImageFilePath", or "MaskFilePath" for file styles).

class CColorIconCtrl;

// folderFlag: the swatch has a file style (0x40, 0x80, 0x100, 0x200,
// 0x400, 0x800). True when the swatch took a file.
bool ChooseSwatchImage(CColorIconCtrl* swatch, bool folderFlag);
