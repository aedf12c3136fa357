// Keeps a layer library buildable while its folders hold no sources yet.
