// Placeholder translation unit; removed once the folder has real sources.
