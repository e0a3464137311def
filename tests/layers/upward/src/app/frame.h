// The application frame, above the text layer.
#pragma once
