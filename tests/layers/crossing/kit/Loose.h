#pragma once
// Planted: a file directly in kit/ is in no layer.
