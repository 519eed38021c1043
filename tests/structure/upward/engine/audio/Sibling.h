// Audio and the network are siblings: neither includes the other.
#include "engine/net/HttpClient.h"
