#pragma once
// The preview page as built from app/preview/viewer/ (three.js and the page script inlined), with
// one "<!--@DATA@-->" marker where the data of a bake goes.
#include <string>

std::string ViewerPageTemplate();
