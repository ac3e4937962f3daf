// The tool built without its preview page: there is no template to give. FormatPreviewPage
// refuses before it would ask for one.
#include "app/preview/viewer_page_template.h"

std::string ViewerPageTemplate() { return {}; }
